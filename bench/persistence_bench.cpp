// The saved state's costs: one save (without the store's disk flush) should cost little more than enciphering the
// text and writing it into the store; the key derivation is paid once per process, not per save.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Core/Application.h"
#include "engine/Platform/PlayerPrefs.h"
#include "game/GameData.h"
#include "ostrel/Persistence/EncryptionHelper.h"
#include "ostrel/Persistence/JsonSerialization.h"

using Ostrel::Games::Merge::GameData;
using Ostrel::Games::Merge::TutorialState;
namespace Utils = Ostrel::Utils;

namespace {

// Late in a game: every tile holds a piece or a box, every counter has run up.
GameData MidGame() {
    GameData d;
    d.Tutorial.State = TutorialState::Done;
    for (std::size_t i = 0; i < d.Board.Tiles.size(); ++i) {
        d.Board.Tiles[i] = static_cast<int16_t>(i % 4 == 3 ? 100 * (1 + i % 3) + 1 + i % 30 : 1 + i % 39);
    }
    d.Progress.LevelProgress = 48'213;
    d.Progress.Level = 27;
    int n = 1;
    for (auto* a :
         {&d.Progress.DiscoveredNewPieces, &d.Progress.ReachedLevel, &d.Progress.BoughtPieces, &d.Progress.MergesDone,
          &d.Progress.BoxTapped, &d.Progress.OpenedBoxes, &d.Progress.OpenedMysteryBoxes, &d.Progress.UpgradedPieces}) {
        *a = {n * 1'237, n % 4, (n + 2) % 4};
        ++n;
    }
    d.Progress.AchievementsCTA = true;
    d.Economy.Coins = 8.275912e17f;
    for (std::size_t i = 0; i < d.Shop.BoughtPieces.size(); ++i)
        d.Shop.BoughtPieces[i] = static_cast<int32_t>(i * 7 % 53);
    d.Shop.HighestSeenPiece = 24;
    d.Settings.Music = false;
    d.DoubleProduction.EndDate = 133'812'345'678'901'234;
    d.LastCloseDate = 133'812'341'234'567'890;
    d.HighestPieceDiscovered = 28;
    d.HighestFreeShopPiece = 12;
    return d;
}

void DeriveKey(benchmark::State& state) {
    for (auto _ : state) {
        auto key = Utils::detail::DeriveSaveKey();
        benchmark::DoNotOptimize(key.Key.data());
    }
}
BENCHMARK(DeriveKey)->Unit(benchmark::kMicrosecond);

void SaveWithoutFlush(benchmark::State& state) {
    const GameData data = MidGame();
    for (auto _ : state) Utils::detail::StoreJSON(data);
    state.counters["stored_chars"] =
        static_cast<double>(Engine::PlayerPrefs::GetString(Engine::Application::Identifier()).size());
}
BENCHMARK(SaveWithoutFlush)->Unit(benchmark::kMicrosecond);

// As a game saves: each save holds a change, so the value it replaces becomes the pending backup.
void SaveChangedStateWithoutFlush(benchmark::State& state) {
    GameData data = MidGame();
    for (auto _ : state) {
        ++data.LastCloseDate;
        Utils::detail::StoreJSON(data);
    }
}
BENCHMARK(SaveChangedStateWithoutFlush)->Unit(benchmark::kMicrosecond);

void Load(benchmark::State& state) {
    Utils::detail::StoreJSON(MidGame());
    for (auto _ : state) {
        GameData data = Utils::JsonSerialization::LoadJSON<GameData>();
        benchmark::DoNotOptimize(&data);
    }
    if (Utils::JsonSerialization::LoadJSON<GameData>() != MidGame()) state.SkipWithError("the load does not match");
}
BENCHMARK(Load)->Unit(benchmark::kMicrosecond);

// The parts around the derivation, to see where the rest goes.

void JsonTextOnly(benchmark::State& state) {
    const GameData data = MidGame();
    for (auto _ : state) benchmark::DoNotOptimize(ToJsonText(data));
    state.counters["json_chars"] = static_cast<double>(ToJsonText(data).size());
}
BENCHMARK(JsonTextOnly)->Unit(benchmark::kMicrosecond);

void ParseOnly(benchmark::State& state) {
    const std::string text = ToJsonText(MidGame());
    for (auto _ : state) {
        GameData data;
        benchmark::DoNotOptimize(FromJsonText(text, data));
    }
}
BENCHMARK(ParseOnly)->Unit(benchmark::kMicrosecond);

void CipherOnly(benchmark::State& state) {
    const auto key = Utils::detail::DeriveSaveKey();
    std::string utf16;
    Utils::detail::Utf8ToUtf16Le(ToJsonText(MidGame()), utf16);
    for (auto _ : state) benchmark::DoNotOptimize(Utils::detail::EncryptBytes(key, utf16));
}
BENCHMARK(CipherOnly)->Unit(benchmark::kMicrosecond);

// What a save cannot do without: the text enciphered and written into the store (the JSON text made beforehand).
void EncipherAndWrite(benchmark::State& state) {
    const std::string text = ToJsonText(MidGame());
    const std::string key = Utils::JsonSerialization::ValueKey();
    Utils::EncryptionHelper::Encrypt(text);  // the key derivation, once, outside the timing
    for (auto _ : state) Engine::PlayerPrefs::SetString(key, Utils::EncryptionHelper::Encrypt(text));
}
BENCHMARK(EncipherAndWrite)->Unit(benchmark::kMicrosecond);

// What any sealed value of the store costs to write: enciphered, sealed (the seal is the store's own, written with
// every value) and both put into the store. A save should cost little more than this.
void EncipherSealAndWrite(benchmark::State& state) {
    const std::string text = ToJsonText(MidGame());
    const std::string key = Utils::JsonSerialization::ValueKey();
    const std::string sealKey = Utils::JsonSerialization::SealKey();
    Utils::EncryptionHelper::Encrypt(text);  // the key derivation, once, outside the timing
    for (auto _ : state) {
        std::string stored = Utils::EncryptionHelper::Encrypt(text);
        Engine::PlayerPrefs::SetString(sealKey, Utils::EncryptionHelper::Seal(stored));
        Engine::PlayerPrefs::SetString(key, std::move(stored));
    }
}
BENCHMARK(EncipherSealAndWrite)->Unit(benchmark::kMicrosecond);

// The store's part of a save: the value (enciphered beforehand, two values taking turns, as changing saves do) put in
// place with its seal, the one it replaces becoming the pending backup. Less SealOnly, this is what a save adds to
// its floor besides the JSON text.
void StoreOnly(benchmark::State& state) {
    GameData data = MidGame();
    const std::string first = Utils::EncryptionHelper::Encrypt(ToJsonText(data));
    ++data.LastCloseDate;
    const std::string second = Utils::EncryptionHelper::Encrypt(ToJsonText(data));
    bool which = false;
    for (auto _ : state) {
        Utils::JsonSerialization::StoreValue(which ? first : second);
        which = !which;
    }
}
BENCHMARK(StoreOnly)->Unit(benchmark::kMicrosecond);

// The integrity seal of the stored text: a save pays it on top of enciphering and writing.
void SealOnly(benchmark::State& state) {
    const std::string stored = Utils::EncryptionHelper::Encrypt(ToJsonText(MidGame()));
    for (auto _ : state) benchmark::DoNotOptimize(Utils::EncryptionHelper::Seal(stored));
}
BENCHMARK(SealOnly)->Unit(benchmark::kMicrosecond);

void DecipherOnly(benchmark::State& state) {
    const auto key = Utils::detail::DeriveSaveKey();
    std::string utf16;
    Utils::detail::Utf8ToUtf16Le(ToJsonText(MidGame()), utf16);
    const std::string cipher = Utils::detail::EncryptBytes(key, utf16);
    std::string bytes;
    for (auto _ : state) benchmark::DoNotOptimize(Utils::detail::DecryptBytes(key, cipher, bytes));
}
BENCHMARK(DecipherOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // A scratch store, so that the run never touches the player's real preferences.
    namespace fs = std::filesystem;
    std::string directory = (fs::temp_directory_path() / "ostrel-persistence-bench-XXXXXX").string();
    if (::mkdtemp(directory.data()) == nullptr) return 1;
    Engine::Application::SetDataDirectory(directory);
    Engine::PlayerPrefs::Reload();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::error_code ignored;
    fs::remove_all(directory, ignored);
    return 0;
}
