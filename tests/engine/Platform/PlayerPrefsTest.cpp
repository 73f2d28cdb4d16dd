/*
 * Exercises PlayerPrefs against real files: saving and reloading, damaged or unreadable stores,
 * interrupted saves, symbolic links, size limits and the backup. The fixture points Application at
 * a fresh directory and identifier, from which PlayerPrefs derives its path. Reload drops the
 * values in memory, and the file is read at the next access, so tests typically place or damage a
 * file, call Reload, then query and check the log and the directory. A LogCapture therefore has to
 * be alive when that first query runs. PlayerPrefs and Application hold process-wide state, which
 * the fixture resets after each test.
 */
#include "engine/Platform/PlayerPrefs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Core/Application.h"
#include "engine/Core/Log.h"

using Engine::Application;
using Engine::LogCapture;
using Engine::LogType;
using Engine::PlayerPrefs;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps CRLF and NUL bytes as they are on disk. A file that cannot be opened gives an
// empty string, as happens inside the saved hook after a failed save.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the contents without making parent folders and reports no failure, so the directory has
// to exist beforehand. Opening follows a symbolic link, so writing to a linked store changes its
// target.
void WriteFile(const fs::path& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
}

// Each test gets its own data directory (not created yet: saving must make it) and identifier.
class PlayerPrefsTest : public ::testing::Test {
protected:
    // The old settings are read before anything changes, for TearDown to put back. Reload comes
    // last so that values left in memory by an earlier test are dropped and the first access reads
    // from the new path.
    void SetUp() override {
        savedDirectory = Application::DataDirectory();
        savedIdentifier = Application::Identifier();
        // mkdtemp needs the six trailing X characters and overwrites them in place with a unique
        // suffix, so the string has to be writable and holds the real path afterwards.
        std::string pattern = (fs::temp_directory_path() / "ostrel-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        Application::SetDataDirectory((root / "data").string());
        Application::SetIdentifier("com.ostrel.test");
        PlayerPrefs::Reload();
    }

    void TearDown() override {
        // Forgets this test's unsaved values before the old directory and identifier come back.
        // The removal below takes an error_code so that a failed cleanup does not throw.
        PlayerPrefs::Reload();
        Application::SetDataDirectory(savedDirectory);
        Application::SetIdentifier(savedIdentifier);
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    static fs::path Prefs() { return PlayerPrefs::FilePath(); }
    static fs::path Aside(int n) { return Prefs().string() + ".corrupt-" + std::to_string(n); }

    // Sorted because directory_iterator gives no particular order, which lets tests compare the
    // whole folder with a literal list. Throws if nothing has created the data folder yet.
    std::vector<std::string> DataFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root / "data"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root;

private:
    std::string savedDirectory;
    std::string savedIdentifier;
};

// Keys and values that would break a naive line or key=value format.
const std::vector<std::pair<std::string, std::string>>& TrickyEntries() {
    // Between them the entries hold the characters that a tab-separated, line-based file gives
    // meaning to: newline, carriage return, tab and backslash, plus a value that looks like the
    // file's own header. The explicit length 7 keeps the embedded NUL bytes, which would otherwise
    // end the string, and 0x80, 0xfe and 0xff are not valid UTF-8, so raw bytes have to survive
    // unchanged.
    static const std::vector<std::pair<std::string, std::string>> entries = {
        {"plain", "value"},
        {"", "empty key"},
        {"empty value", ""},
        {"multi\nline key", "line 1\nline 2\r\n"},
        {"tab\tkey", "tab\tand \\ backslash \\n not a newline"},
        {"=:\"{}", "OstrelPlayerPrefs 1 0"},
        {"unicode", "Gr\u00fc\u00dfe \u263a \U0001F3B2"},
        {std::string("nul\0key", 7), std::string("\0\x01\x1f\x7f\x80\xfe\xff", 7)},
    };
    return entries;
}

TEST_F(PlayerPrefsTest, KeepsEveryValueAcrossReload) {
    EXPECT_EQ(Prefs(), root / "data" / "com.ostrel.test.prefs");
    for (const auto& [key, value] : TrickyEntries()) PlayerPrefs::SetString(key, value);
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(DataFiles(), std::vector<std::string>{"com.ostrel.test.prefs"}) << "no temporary file may stay behind";

    PlayerPrefs::SetString("unsaved", "lost at reload");
    PlayerPrefs::Reload();
    for (const auto& [key, value] : TrickyEntries()) {
        EXPECT_TRUE(PlayerPrefs::HasKey(key)) << key;
        // The default "absent" tells a missing key from one stored with an empty value.
        EXPECT_EQ(PlayerPrefs::GetString(key, "absent"), value) << key;
    }
    EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
    EXPECT_EQ(PlayerPrefs::GetString("unsaved", "absent"), "absent");
}

TEST_F(PlayerPrefsTest, DeletionsReachTheDiskAtTheNextSave) {
    PlayerPrefs::SetString("a", "1");
    PlayerPrefs::SetString("b", "2");
    ASSERT_TRUE(PlayerPrefs::Save());

    PlayerPrefs::DeleteKey("a");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetString("b"), "2");
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));

    // Deletions change only memory until Save, so Reload brings both entries back from the file.
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetString("a"), "1");
    EXPECT_EQ(PlayerPrefs::GetString("b"), "2");

    PlayerPrefs::DeleteAll();
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(PlayerPrefsTest, FollowsTheIdentifierAndDataDirectory) {
    PlayerPrefs::SetString("who", "first");
    ASSERT_TRUE(PlayerPrefs::Save());

    Application::SetIdentifier("com.ostrel.other");
    EXPECT_EQ(Prefs().filename(), "com.ostrel.other.prefs");
    // No Reload is needed here: a changed path alone makes the next access read the other store.
    EXPECT_FALSE(PlayerPrefs::HasKey("who"));
    PlayerPrefs::SetString("who", "second");
    ASSERT_TRUE(PlayerPrefs::Save());

    Application::SetDataDirectory((root / "elsewhere").string());
    EXPECT_FALSE(PlayerPrefs::HasKey("who"));

    Application::SetDataDirectory((root / "data").string());
    Application::SetIdentifier("com.ostrel.test");
    EXPECT_EQ(PlayerPrefs::GetString("who"), "first");
    Application::SetIdentifier("com.ostrel.other");
    EXPECT_EQ(PlayerPrefs::GetString("who"), "second");
}

TEST_F(PlayerPrefsTest, TemporaryLeftByACrashedSaveIsIgnored) {
    PlayerPrefs::SetString("k", "saved");
    ASSERT_TRUE(PlayerPrefs::Save());
    // A save that died before its rename leaves a complete-looking or half-written temporary.
    WriteFile(Prefs().string() + ".tmp.AbC123", "OstrelPlayerPrefs 1 1\nk\tfrom the crash\n");
    // The header announces two entries but the text stops inside the first, as after a write cut
    // short.
    WriteFile(Prefs().string() + ".tmp.XyZ789", "OstrelPlayerPrefs 1 2\nk\tha");

    LogCapture capture;
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetString("k"), "saved");
    EXPECT_EQ(capture.Count(LogType::Error), 0);

    PlayerPrefs::SetString("k", "saved again");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetString("k"), "saved again");
}

TEST_F(PlayerPrefsTest, FailedWriteKeepsThePreviousFile) {
    PlayerPrefs::SetString("k", "old");
    ASSERT_TRUE(PlayerPrefs::Save());
    const std::string before = ReadFile(Prefs());

    // Root ignores file permissions but not the file-size limit, so that is how the write is made to fail.
    PlayerPrefs::SetString("big", std::string(256 * 1024, 'x'));
    // Only the soft limit is lowered, so it can be raised again without privileges. With 64 KiB
    // allowed, the 256 KiB value cannot be written in full. Going over the limit raises SIGXFSZ,
    // which ends the process by default; with the signal ignored, the write fails with an error
    // that Save can report.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    LogCapture capture;
    const bool savedOk = PlayerPrefs::Save();
    // Limit and handler are restored before any expectation runs, because they apply to the whole
    // process, including what the checks themselves write.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(savedOk);
    EXPECT_TRUE(capture.Contains(LogType::Error, Prefs().string()));
    EXPECT_EQ(ReadFile(Prefs()), before);
    EXPECT_EQ(DataFiles(), std::vector<std::string>{"com.ostrel.test.prefs"});
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetString("k"), "old");
    EXPECT_FALSE(PlayerPrefs::HasKey("big"));
}

TEST_F(PlayerPrefsTest, SaveReportsADirectoryThatCannotBeMade) {
    // A regular file in the middle of the path makes creating the directory fail, whatever the
    // user's permissions.
    WriteFile(root / "occupied", "a file where a folder should be");
    Application::SetDataDirectory((root / "occupied" / "data").string());
    PlayerPrefs::SetString("k", "v");
    LogCapture capture;
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(capture.Count(LogType::Error), 1);
}

// The web page copies the store to lasting storage from this hook: it must see every save, with its outcome,
// once the file is on disk (a copy started earlier would miss it).
TEST_F(PlayerPrefsTest, SavedHookSeesEverySaveAfterItsFileIsWritten) {
    std::vector<std::pair<bool, std::string>> seen;
    // The hook reads the file at the moment it is called, so the text it records shows whether the
    // new contents were already in place.
    PlayerPrefs::SetSavedHook([&seen](bool saved) { seen.emplace_back(saved, ReadFile(PlayerPrefs::FilePath())); });
    PlayerPrefs::SetString("k", "first");
    EXPECT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetString("k", "second");
    EXPECT_TRUE(PlayerPrefs::Save());
    WriteFile(root / "occupied", "a file where a folder should be");
    Application::SetDataDirectory((root / "occupied" / "data").string());
    PlayerPrefs::Reload();
    {
        LogCapture capture;
        EXPECT_FALSE(PlayerPrefs::Save());
    }
    // Cleared before the first ASSERT, which could return early and leave the hook holding a
    // reference to a destroyed vector.
    PlayerPrefs::SetSavedHook(nullptr);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].first);
    EXPECT_NE(seen[0].second.find("first"), std::string::npos);
    EXPECT_TRUE(seen[1].first);
    EXPECT_NE(seen[1].second.find("second"), std::string::npos);
    EXPECT_FALSE(seen[2].first);
}

TEST_F(PlayerPrefsTest, BadFileIsMovedAsideWithoutOverwritingEarlierOnes) {
    // None of these yields a usable entry, so the whole file counts as bad. A header is the name,
    // the number 1 and the count of entries, which rules out "2 0" and "1 x". In the case that
    // announces two entries both lines carry the key k, and neither value is taken.
    const std::vector<std::string> badContents = {
        "not preferences at all",
        "",
        "OstrelPlayerPrefs 2 0\n",
        "OstrelPlayerPrefs 1 x\n",
        "OstrelPlayerPrefs 1 1\nk without a tab\n",
        "OstrelPlayerPrefs 1 1\nk\\q\tbad escape\n",
        "OstrelPlayerPrefs 1 1\nk\tv\x01raw control byte\n",
        "OstrelPlayerPrefs 1 2\nk\tv\nk\tw\n",
        std::string("\0\xff\x00garbage\n", 11),
    };
    fs::create_directories(Prefs().parent_path());
    // Occupies number 1, so each bad file has to go to number 2 and this one has to stay unchanged
    // to the end.
    WriteFile(Aside(1), "an earlier bad file");

    for (size_t i = 0; i < badContents.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        WriteFile(Prefs(), badContents[i]);
        LogCapture capture;
        PlayerPrefs::Reload();
        EXPECT_FALSE(PlayerPrefs::HasKey("k"));
        EXPECT_TRUE(capture.Contains(LogType::Error, Prefs().string()));
        EXPECT_FALSE(fs::exists(Prefs()));
        EXPECT_TRUE(capture.Contains(LogType::Error, Aside(2).string()));
        EXPECT_EQ(ReadFile(Aside(2)), badContents[i]);
        fs::remove(Aside(2));  // only so many are kept (see below)
    }
    EXPECT_EQ(ReadFile(Aside(1)), "an earlier bad file");

    PlayerPrefs::SetString("k", "fresh");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetString("k"), "fresh");
}

TEST_F(PlayerPrefsTest, FileThatCannotBeReadIsMovedAside) {
    // A directory at the store's own path cannot be read as a file, even by root, but it can be
    // renamed. SetUp left the store unloaded, so HasKey below is what triggers the read.
    fs::create_directories(Prefs());
    LogCapture capture;
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
    EXPECT_TRUE(capture.Contains(LogType::Error, "cannot be read"));
    EXPECT_TRUE(fs::is_directory(Aside(1)));
    PlayerPrefs::SetString("k", "v");
    EXPECT_TRUE(PlayerPrefs::Save());
}

TEST_F(PlayerPrefsTest, OnlyARegularFileOfASaneSizeIsRead) {
    // A FIFO would block the start for ever, /dev/zero never ends, and a huge file would eat the memory.
    const struct {
        const char* Kind;
        std::function<void(const fs::path&)> Make;
    } cases[] = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"a file past the limit",
         [](const fs::path& p) {
             WriteFile(p, "OstrelPlayerPrefs 1 0\n");
             // The contents start as a valid empty store, and one byte past the limit is the
             // smallest size to refuse. Resizing extends the file with zeros, with no need to
             // build a string that large in memory.
             fs::resize_file(p, PlayerPrefs::MaxFileBytes + 1);
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        fs::create_directories(Prefs().parent_path());
        c.Make(Prefs());
        PlayerPrefs::Reload();
        LogCapture capture;
        EXPECT_FALSE(PlayerPrefs::HasKey("k")) << c.Kind;
        EXPECT_EQ(capture.Count(LogType::Error), 1) << c.Kind;
        // n is raised here once per case, since the files moved earlier stay and the next free
        // number grows with them: 1, 2, 3.
        EXPECT_TRUE(capture.Contains(LogType::Error, "moved it to " + Aside(++n).string())) << c.Kind;
        EXPECT_TRUE(fs::exists(fs::symlink_status(Aside(n)))) << c.Kind;
        EXPECT_FALSE(fs::exists(fs::symlink_status(Prefs()))) << c.Kind;
        PlayerPrefs::SetString("k", "v");
        EXPECT_TRUE(PlayerPrefs::Save()) << c.Kind;
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::GetString("k"), "v") << c.Kind;
        fs::remove(Prefs());
    }
    // A link to a good store is still followed.
    PlayerPrefs::SetString("k", "linked");
    ASSERT_TRUE(PlayerPrefs::Save());
    fs::rename(Prefs(), root / "real.prefs");
    fs::create_symlink(root / "real.prefs", Prefs());
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetString("k"), "linked");
}

TEST_F(PlayerPrefsTest, TemporariesOfInterruptedSavesAreRemovedAtTheNextStart) {
    PlayerPrefs::SetString("k", "saved");
    ASSERT_TRUE(PlayerPrefs::Save());
    // The pattern cleaned up is .tmp. followed by six characters; long-name has nine, and
    // other.prefs.tmp.AbC123 starts with the name of a different store.
    for (const char* suffix : {".tmp.AbC123", ".tmp.XyZ789", ".tmp.000000"})
        WriteFile(Prefs().string() + suffix, "OstrelPlayerPrefs 1 1\nk\tfrom the crash\n");
    // Not ours, or not of that pattern: left alone.
    WriteFile(Prefs().string() + ".tmp.long-name", "x");
    WriteFile(root / "data" / "other.prefs.tmp.AbC123", "x");

    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetString("k"), "saved");
    EXPECT_EQ(DataFiles(), (std::vector<std::string>{"com.ostrel.test.prefs", "com.ostrel.test.prefs.tmp.long-name",
                                                     "other.prefs.tmp.AbC123"}));
}

// How a run first touches the store after the interrupted saves of an earlier one.
struct FirstUse {
    const char* Kind;
    std::function<void(const fs::path& store)> Before;  // what happened to the files meanwhile
    // Called after each Reload as the first access, so it alone has to trigger the cleanup.
    std::function<void()> Use;
    bool Linked;  // the store and its backup are links into another folder, as in a synced setup
};

// A save under way in another process holds its temporary locked, as WriteAtomically does.
class HeldTemporary {
public:
    explicit HeldTemporary(const fs::path& file) {
        WriteFile(file, "OstrelPlayerPrefs 1 1\nk\tbeing written\n");
        // A flock lock belongs to the open file description, so a descriptor opened separately in
        // this same process conflicts with it just as one from another process would.
        fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
        EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    }
    // Closing releases the lock but leaves the file, which then looks like the leftover of a save
    // that died.
    ~HeldTemporary() { ::close(fd); }
    // A copy would close the same descriptor twice and release the lock early.
    HeldTemporary(const HeldTemporary&) = delete;
    HeldTemporary& operator=(const HeldTemporary&) = delete;

private:
    int fd = -1;
};

TEST_F(PlayerPrefsTest, EveryKindOfTemporaryGoesAtTheNextStartWhicheverFileIsReadButNotOneASaveHolds) {
    const std::vector<FirstUse> uses = {
        {"the store is read", [](const fs::path&) {}, [] { PlayerPrefs::GetString("k"); }, false},
        {"the store is damaged, so the backup is read too", [](const fs::path& store) { WriteFile(store, "garbage"); },
         [] {
             PlayerPrefs::GetString("k");
             PlayerPrefs::ReadBackup();
         },
         false},
        {"there is no store", [](const fs::path& store) { fs::remove(store); }, [] { PlayerPrefs::HasKey("k"); },
         false},
        {"only the backup is read", [](const fs::path&) {}, [] { PlayerPrefs::ReadBackup(); }, false},
        {"only the backup is written", [](const fs::path&) {},
         [] {
             ASSERT_TRUE(PlayerPrefs::SaveBackup({{"b", "2"}}));
         },
         false},
        {"the first thing is a save", [](const fs::path&) {}, [] { ASSERT_TRUE(PlayerPrefs::Save()); }, false},
        {"the store is a link that is read", [](const fs::path&) {}, [] { PlayerPrefs::GetString("k"); }, true},
        {"the store is a link, only its backup is written", [](const fs::path&) {},
         [] {
             ASSERT_TRUE(PlayerPrefs::SaveBackup({{"b", "2"}}));
         },
         true},
    };
    for (const FirstUse& use : uses) {
        SCOPED_TRACE(use.Kind);
        PlayerPrefs::Reload();
        fs::remove_all(root);
        fs::create_directories(root / "data");
        fs::create_directories(root / "synced");
        if (use.Linked) {
            fs::create_symlink(root / "synced" / "game.prefs", Prefs());
            fs::create_symlink(root / "synced" / "game.prefs.backup", PlayerPrefs::BackupFilePath());
        }
        PlayerPrefs::SetString("k", "saved");
        ASSERT_TRUE(PlayerPrefs::Save());
        ASSERT_TRUE(PlayerPrefs::SaveBackup({{"b", "1"}}));
        const std::string save = ReadFile(Prefs());

        // The temporaries of cut-off saves: of the store and of its backup, beside each file that was replaced,
        // fourteen of the backup's among them, each as large as a save.
        std::vector<fs::path> leftovers;
        std::vector<fs::path> places = {Prefs(), PlayerPrefs::BackupFilePath()};
        // With links, a temporary sits beside the link's target, where the replacement happens,
        // not beside the link in the data folder.
        if (use.Linked) places = {root / "synced" / "game.prefs", root / "synced" / "game.prefs.backup"};
        for (int n = 0; n < 16; ++n) {
            // n of 0 and 1 go to the store and 2 to 15 to the backup. Adding n to 1000 keeps four
            // digits, so Ab1000 to Ab1015 have the six characters of the temporary pattern.
            leftovers.push_back(places[n < 2 ? 0 : 1].string() + ".tmp.Ab" + std::to_string(1000 + n));
            WriteFile(leftovers.back(), save);
        }
        leftovers.push_back(places[0].string() + ".tmp.XyZ789");
        WriteFile(leftovers.back(), "OstrelPlayerPrefs 1 2\nk\tha");
        // Saves under way in another process.
        const fs::path storeSaving = places[0].string() + ".tmp.Live01";
        const fs::path backupSaving = places[1].string() + ".tmp.Live02";
        std::optional<HeldTemporary> saving[2];
        saving[0].emplace(storeSaving);
        saving[1].emplace(backupSaving);

        // The setup above has already used the store, and cleanup goes with the first use after a
        // Reload, so this call plays the part of a new run.
        PlayerPrefs::Reload();
        use.Before(Prefs());
        use.Use();
        for (const fs::path& file : leftovers) EXPECT_FALSE(fs::exists(file)) << file;
        EXPECT_TRUE(fs::exists(storeSaving));
        EXPECT_TRUE(fs::exists(backupSaving));

        // Once those saves are gone, the next start removes what they left.
        saving[0].reset();
        saving[1].reset();
        PlayerPrefs::Reload();
        use.Use();
        EXPECT_FALSE(fs::exists(storeSaving));
        EXPECT_FALSE(fs::exists(backupSaving));
        PlayerPrefs::SetString("k", "saved again");
        EXPECT_TRUE(PlayerPrefs::Save());
    }
}

TEST_F(PlayerPrefsTest, KeptValuesGoBesideTheStoreNotIntoIt) {
    const std::string first = PlayerPrefs::KeepAside("bad value");
    EXPECT_EQ(first, Prefs().string() + ".kept-1");
    EXPECT_EQ(ReadFile(first), "bad value");
    // The same value returns the file that already holds it, so repeated reports do not fill the
    // folder.
    EXPECT_EQ(PlayerPrefs::KeepAside("bad value"), first) << "kept once";
    EXPECT_EQ(PlayerPrefs::KeepAside("another"), Prefs().string() + ".kept-2");
    EXPECT_FALSE(fs::exists(Prefs())) << "the store itself is not touched";
    EXPECT_EQ(PlayerPrefs::KeptFiles(), (std::vector<std::string>{first, Prefs().string() + ".kept-2"}));
}

TEST_F(PlayerPrefsTest, EveryTruncationOfASavedFileKeepsItsCompleteEntriesAndIsReported) {
    PlayerPrefs::SetString("a", "1");
    PlayerPrefs::SetString("b\nc", "two\tparts");
    PlayerPrefs::SetString("\u00fc", "x");
    ASSERT_TRUE(PlayerPrefs::Save());
    const std::string whole = ReadFile(Prefs());
    // Each offset is where an entry line begins, in the order the keys are written. The newline
    // inside the second key is stored escaped, so a search for a raw newline finds line ends only.
    const size_t firstEntry = whole.find('\n') + 1;
    const size_t secondEntry = whole.find('\n', firstEntry) + 1;
    const size_t thirdEntry = whole.find('\n', secondEntry) + 1;

    // The longest prefix tried here lacks the last two bytes, the value x and its newline; the cut
    // that loses just the newline is checked after the loop.
    for (size_t length = 0; length + 1 < whole.size(); ++length) {
        SCOPED_TRACE("first " + std::to_string(length) + " bytes");
        WriteFile(Prefs(), whole.substr(0, length));
        LogCapture capture;
        PlayerPrefs::Reload();
        // An entry is read only when its whole line is there, newline included; but the last entry the header
        // announces may lack its newline (as a store whose final newline was lost), so a cut within its value
        // cannot be told: the game's value is followed by its seal, which catches that.
        const bool lastLineParses = length >= thirdEntry + std::string("\u00fc\t").size();
        // The last key takes two bytes in UTF-8 and the tab one, so lastLineParses holds from
        // thirdEntry + 3 on. In this loop that is the longest prefix alone, which yields the key
        // with an empty value and no error.
        EXPECT_EQ(PlayerPrefs::HasKey("a"), length >= secondEntry);
        EXPECT_EQ(PlayerPrefs::HasKey("b\nc"), length >= thirdEntry);
        EXPECT_EQ(PlayerPrefs::HasKey("\u00fc"), lastLineParses);
        if (PlayerPrefs::HasKey("a")) {
            EXPECT_EQ(PlayerPrefs::GetString("a"), "1");
        }
        if (PlayerPrefs::HasKey("b\nc")) {
            EXPECT_EQ(PlayerPrefs::GetString("b\nc"), "two\tparts");
        }
        EXPECT_EQ(capture.Count(LogType::Error), lastLineParses ? 0 : 1);
    }
    // Only the final newline missing: the store as written.
    WriteFile(Prefs(), whole.substr(0, whole.size() - 1));
    LogCapture capture;
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetString("\u00fc"), "x");
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(PlayerPrefsTest, LineEndingsBlankLinesAndOneDamagedLineCostNothingElse) {
    PlayerPrefs::SetString("a", "1");
    PlayerPrefs::SetString("b", "2");
    PlayerPrefs::SetString("c", "3");
    ASSERT_TRUE(PlayerPrefs::Save());
    const std::string whole = ReadFile(Prefs());
    std::string crlf;
    for (const char ch : whole) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    std::string badEscape = whole;
    // This replacement and the next two cover the three bytes of b's whole entry, so the lines of
    // a and c stay intact and only b may be lost.
    badEscape.replace(badEscape.find("b\t2"), 3, "b\t\\q");
    std::string rawControl = whole;
    rawControl.replace(rawControl.find("b\t2"), 3, "b\t\x01");
    std::string noTab = whole;
    noTab.replace(noTab.find("b\t2"), 3, "b 2");
    std::string badHeader = whole;
    badHeader[3] = '?';
    const struct {
        const char* Kind;
        std::string Contents;
        bool BIntact;
        bool Reported;
    } cases[] = {
        {"CRLF line endings", crlf, true, false},
        {"no final newline", whole.substr(0, whole.size() - 1), true, false},
        {"a blank line at the end", whole + "\n", true, false},
        {"blank lines at the end in CRLF", crlf + "\r\n\r\n", true, false},
        {"an invalid escape", badEscape, false, true},
        {"a raw control byte", rawControl, false, true},
        {"a line without its tab", noTab, false, true},
        {"a damaged header", badHeader, true, true},
        {"an entry more than announced", whole + "d\t4\n", true, true},
    };
    // The case with the extra entry has to stay last: the save after the loop writes what that
    // case left in memory, and the check that d is 4 depends on it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Kind);
        WriteFile(Prefs(), c.Contents);
        LogCapture capture;
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::GetString("a"), "1");
        EXPECT_EQ(PlayerPrefs::GetString("c"), "3");
        EXPECT_EQ(PlayerPrefs::HasKey("b"), c.BIntact);
        EXPECT_EQ(capture.Count(LogType::Error), c.Reported ? 1 : 0);
        EXPECT_TRUE(fs::exists(Prefs())) << "an intact entry keeps the file in place";
        EXPECT_FALSE(fs::exists(Aside(1)));
    }
    // The damaged file is kept for diagnosis (once), and the next save writes the store as it should be.
    EXPECT_FALSE(PlayerPrefs::KeptFiles().empty());
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    LogCapture capture;
    EXPECT_EQ(PlayerPrefs::GetString("d"), "4");
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(PlayerPrefsTest, OnlySoManyBadStoresAreMovedAside) {
    fs::create_directories(Prefs().parent_path());
    // Goes three past the limit. Those last three find no free number, so they stay at the store's
    // path, where the next round overwrites them, yet each must still be reported once.
    for (int n = 1; n <= PlayerPrefs::MaxCorruptFiles + 3; ++n) {
        WriteFile(Prefs(), "bad store " + std::to_string(n));
        PlayerPrefs::Reload();
        LogCapture capture;
        EXPECT_FALSE(PlayerPrefs::HasKey("k"));
        EXPECT_EQ(capture.Count(LogType::Error), 1);
    }
    for (int n = 1; n <= PlayerPrefs::MaxCorruptFiles; ++n)
        EXPECT_EQ(ReadFile(Aside(n)), "bad store " + std::to_string(n));
    EXPECT_FALSE(fs::exists(Aside(PlayerPrefs::MaxCorruptFiles + 1)));
    // The last one stays where it was until a save replaces it.
    PlayerPrefs::SetString("k", "v");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetString("k"), "v");
}

TEST_F(PlayerPrefsTest, AStoreThatIsALinkStaysOneAndItsTargetIsReplacedAtomically) {
    fs::create_directories(Prefs().parent_path());
    fs::create_directories(root / "synced");
    const fs::path target = root / "synced" / "game.prefs";
    WriteFile(target, "OstrelPlayerPrefs 1 1\nk\tbefore\n");
    // A relative link, as a user would make inside the data folder.
    fs::create_symlink(fs::path("..") / "synced" / "game.prefs", Prefs());
    // A relative link resolves from the folder that holds it, so the file read here is
    // data/../synced/game.prefs.
    EXPECT_EQ(PlayerPrefs::GetString("k"), "before");
    PlayerPrefs::SetString("k", "after");
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Prefs())));
    // The link's text has to be unchanged, not merely still a link: an absolute path in its place
    // would break if both folders were moved together.
    EXPECT_EQ(fs::read_symlink(Prefs()), fs::path("..") / "synced" / "game.prefs");
    EXPECT_EQ(ReadFile(target), "OstrelPlayerPrefs 1 1\nk\tafter\n");
    // Replaced, not written in place: the temporary sat beside the target, and nothing is left of it.
    std::vector<std::string> synced;
    for (const auto& entry : fs::directory_iterator(root / "synced"))
        synced.push_back(entry.path().filename().string());
    EXPECT_EQ(synced, std::vector<std::string>{"game.prefs"});
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetString("k"), "after");
    // A dangling link gets its file made.
    fs::remove(target);
    PlayerPrefs::Reload();
    PlayerPrefs::SetString("k", "new");
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Prefs())));
    EXPECT_EQ(ReadFile(target), "OstrelPlayerPrefs 1 1\nk\tnew\n");
}

TEST_F(PlayerPrefsTest, AStoreTooLargeToReadBackIsNotWritten) {
    PlayerPrefs::SetString("k", "v");
    ASSERT_TRUE(PlayerPrefs::Save());
    const std::string before = ReadFile(Prefs());
    // The value alone fills the limit, so key, tab and header push the store over it. A file that
    // large would be refused when read back, so Save has to fail and keep the readable one.
    PlayerPrefs::SetString("huge", std::string(PlayerPrefs::MaxFileBytes, 'x'));
    LogCapture capture;
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(capture.Contains(LogType::Error, "not saving"));
    EXPECT_EQ(ReadFile(Prefs()), before);
}

}  // namespace
