#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/Core/World.h"
#include "game/UI/Screens.h"
#include "tests/support/GameHarness.h"

// The widget paths named outside the scenes (the console's users, the lab, the tests) are listed once, in
// tests/widget-paths.txt; here every one is found in the built main scene, shown or not, and every path written
// in the sources is on the list.
namespace {

namespace fs = std::filesystem;

struct PathList {
    std::vector<std::string> present;  // may hold a * for a slot's number
    std::vector<std::string> absent;
};

PathList ReadList() {
    PathList list;
    std::ifstream in(fs::path(OSTREL_SOURCE_DIR) / "tests" / "widget-paths.txt");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '!')
            list.absent.push_back(line.substr(1));
        else
            list.present.push_back(line);
    }
    return list;
}

// A path's object in the scenes, shown or not: the shallowest root of that name, then each step below it.
Engine::Transform* Resolve(const std::string& path) {
    const size_t slash = path.find('/');
    const std::string_view first = std::string_view(path).substr(0, slash);
    std::deque<Engine::Transform*> queue;
    for (const auto& scene : Engine::World::Current()->Scenes())
        for (Engine::GameObject* root : scene->RootObjects()) queue.push_back(root->GetTransform());
    while (!queue.empty()) {
        Engine::Transform* t = queue.front();
        queue.pop_front();
        if (t->GetGameObject()->Name() == first) {
            Engine::Transform* current = t;
            std::string_view rest =
                slash == std::string::npos ? std::string_view{} : std::string_view(path).substr(slash + 1);
            while (current && !rest.empty()) {
                const size_t s = rest.find('/');
                current = current->FindDeep(rest.substr(0, s));
                rest = s == std::string_view::npos ? std::string_view{} : rest.substr(s + 1);
            }
            if (current) return current;
        }
        for (Engine::Transform* child : t->Children()) queue.push_back(child);
    }
    return nullptr;
}

// A listed path with its * as each slot number that is there.
bool ResolvesWithSomeSlot(const std::string& pattern) {
    const size_t star = pattern.find('*');
    if (star == std::string::npos) return Resolve(pattern) != nullptr;
    for (int slot = 0; slot < 100; ++slot)
        if (Resolve(pattern.substr(0, star) + std::to_string(slot) + pattern.substr(star + 1))) return true;
    return false;
}

// Whether a path written in a source is the list's: itself, a slot of a pattern, or the head of one that
// the code completes ("UIShop/ShopItem_" + level + ...).
bool Listed(const std::string& path, const PathList& list) {
    for (const std::vector<std::string>* paths : {&list.present, &list.absent})
        for (const std::string& entry : *paths) {
            const std::regex pattern(std::regex_replace(entry, std::regex("\\*"), "[0-9]+"));
            if (std::regex_match(path, pattern)) return true;
            if (entry.compare(0, path.size(), path) == 0) return true;
        }
    return false;
}

class WidgetPathsTest : public TestSupport::GameTest {};

TEST_F(WidgetPathsTest, EveryListedPathIsInTheBuiltSceneAndTheAbsentOnesAreNot) {
    StoreState(DoneState());
    Launch();
    const PathList list = ReadList();
    ASSERT_FALSE(list.present.empty());
    for (const std::string& path : list.present) EXPECT_TRUE(ResolvesWithSomeSlot(path)) << path;
    for (const std::string& path : list.absent) EXPECT_FALSE(ResolvesWithSomeSlot(path)) << path;
}

TEST_F(WidgetPathsTest, EveryRegisteredScreenAndItsButtonsAreInTheBuiltScene) {
    StoreState(DoneState());
    Launch();
    for (const Ostrel::Games::Merge::ScreenEntry& screen : Ostrel::Games::Merge::Screens()) {
        EXPECT_NE(Resolve(screen.name), nullptr) << screen.name;
        auto check = [&screen](const auto& names) {
            for (const char* button : names) {
                if (!button) continue;
                EXPECT_NE(Resolve(std::string(screen.name) + "/" + button), nullptr) << screen.name << "/" << button;
            }
        };
        check(screen.close);
        check(screen.press);
    }
}

TEST(WidgetPathsListTest, EveryPathTheSourcesNameIsListed) {
    const PathList list = ReadList();
    const fs::path root(OSTREL_SOURCE_DIR);
    // A path whose root is a screen or an ad sandbox view, quoted or after a console command in quotes.
    const std::regex written(
        "(?:[\"']|[\"'](?:click|press|release|where|text|active) )"
        "((?:UI[A-Z][A-Za-z]*|OstrelSandbox[A-Za-z]*)/[A-Za-z0-9_/]*)");
    std::set<std::string> unlisted;
    size_t found = 0;
    for (const char* dir : {"app", "bench", "tests", "tools"})
        for (const auto& entry : fs::recursive_directory_iterator(root / dir)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".py")) continue;
            // The engine's tests build scenes of their own, which only look like the game's.
            if (fs::relative(entry.path(), root).string().rfind("tests/engine/", 0) == 0) continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string source = text.str();
            for (auto it = std::sregex_iterator(source.begin(), source.end(), written); it != std::sregex_iterator();
                 ++it) {
                ++found;
                if (!Listed((*it)[1].str(), list))
                    unlisted.insert(fs::relative(entry.path(), root).string() + ": " + (*it)[1].str());
            }
        }
    EXPECT_GT(found, 0u) << "the sources name no path: the pattern no longer matches how they are written";
    for (const std::string& path : unlisted) ADD_FAILURE() << path << " is not in tests/widget-paths.txt";
}

}  // namespace
