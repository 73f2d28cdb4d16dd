/*
 * Checks in which frame scene loads and unloads take effect and what they leave behind. The
 * fixture registers two scenes, "Loading" and "Main", whose builders each make one object with a
 * Recorder, so the journal tells when a scene was built or torn down. Between frames LoadScene
 * acts at once, while inside a frame it waits for the end. LoadSceneAsync adds a scene beside the
 * loaded ones and reports through an operation that the tests poll. A final test without the
 * fixture follows which World counts as current.
 */
#include <gtest/gtest.h>

#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Scene.h"
#include "tests/support/WorldFixture.h"

using Engine::GameObject;
using Engine::SceneManager;
using TestSupport::Recorder;

namespace {

class SceneTest : public TestSupport::WorldTest {
protected:
    std::vector<std::string> journal;
    // The builders only run when a scene is loaded and reach the world through this, so they fill
    // whichever world the fixture holds at that time.
    void SetUp() override {
        WorldTest::SetUp();
        SceneManager::RegisterScene(
            "Loading", [this] { world->CreateGameObject("loader")->AddComponent<Recorder>(&journal, "loader"); });
        SceneManager::RegisterScene(
            "Main", [this] { world->CreateGameObject("game")->AddComponent<Recorder>(&journal, "game"); });
    }
    // Looks for one whole entry, such as "game:Start", and says nothing about order.
    bool Has(const std::string& entry) const {
        return std::find(journal.begin(), journal.end(), entry) != journal.end();
    }
};

TEST_F(SceneTest, AdditiveBackgroundLoadCompletesInALaterFrame) {
    SceneManager::LoadScene("Loading");
    // Gets the loader's first frame out of the way before the journal is cleared.
    Step();
    journal.clear();

    auto op = SceneManager::LoadSceneAsync("Main");
    ASSERT_NE(op, nullptr);
    EXPECT_FALSE(op->IsDone());
    EXPECT_FALSE(Has("game:Awake"));
    Step();
    EXPECT_TRUE(op->IsDone()) << "asked between frames: done at the end of the next one";
    EXPECT_TRUE(Has("game:Awake"));
    EXPECT_FALSE(Has("game:Start")) << "first frame comes after the load completes";
    Step();
    EXPECT_TRUE(Has("game:Start"));
    EXPECT_EQ(SceneManager::LoadedScenes().size(), 2u);
    // The added scene does not become the active one by itself.
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Loading");
}

TEST_F(SceneTest, ActiveSceneSwitchAndBackgroundUnload) {
    SceneManager::LoadScene("Loading");
    auto load = SceneManager::LoadSceneAsync("Main");
    // The first frame completes the load and the second is the new scene's first own frame.
    Step(2);
    ASSERT_TRUE(load->IsDone());
    EXPECT_TRUE(SceneManager::SetActiveScene("Main"));
    GameObject* made = world->CreateGameObject("madeAfterSwitch");
    // Objects made without a parent go into the active scene, so the switch shows in where this
    // one lands.
    EXPECT_EQ(made->GetScene()->Name(), "Main");

    journal.clear();
    auto unload = SceneManager::UnloadSceneAsync("Loading");
    ASSERT_NE(unload, nullptr);
    // Asking for the unload tears nothing down yet. That happens in the frames run below.
    EXPECT_FALSE(Has("loader:OnDestroy"));
    Step(2);
    EXPECT_TRUE(unload->IsDone());
    EXPECT_TRUE(Has("loader:OnDestroy"));
    EXPECT_FALSE(Has("game:OnDestroy"));
    EXPECT_EQ(SceneManager::GetSceneByName("Loading"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Main");
}

TEST_F(SceneTest, SingleLoadReplacesAllButPersistentObjects) {
    SceneManager::LoadScene("Loading");
    GameObject* keeper = world->CreateGameObject("[Keeper]");
    keeper->AddComponent<Recorder>(&journal, "keeper");
    // Has to come before the load of "Main". The keeper would otherwise belong to the replaced
    // scene and go with it.
    GameObject::DontDestroyOnLoad(keeper);
    journal.clear();

    // Called between frames, so the old scene is gone and the new one built when it returns. No
    // Step is needed before the checks.
    SceneManager::LoadScene("Main");
    EXPECT_TRUE(Has("loader:OnDestroy"));
    EXPECT_FALSE(Has("keeper:OnDestroy"));
    EXPECT_TRUE(Has("game:Awake"));
    EXPECT_EQ(GameObject::Find("[Keeper]"), keeper);
    EXPECT_EQ(GameObject::Find("loader"), nullptr);
}

TEST_F(SceneTest, SingleLoadInsideAFrameWaitsForTheFrameToEnd) {
    // The flag lives outside the component: the component goes with its scene.
    class LoadsInUpdate : public Engine::Component {
    public:
        explicit LoadsInUpdate(bool* seen) : sawGameDuringFrame(seen) {}
        bool* sawGameDuringFrame;
        void Update() override {
            SceneManager::LoadScene("Main");
            *sawGameDuringFrame = GameObject::Find("game") != nullptr;
        }
    };
    // Starts as true, so a false at the end also proves that Update ran and wrote it.
    bool sawGame = true;
    SceneManager::LoadScene("Loading");
    GameObject::Find("loader")->AddComponent<LoadsInUpdate>(&sawGame);
    Step(2);
    EXPECT_FALSE(sawGame);
    EXPECT_NE(GameObject::Find("game"), nullptr);
    EXPECT_EQ(GameObject::Find("loader"), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsLoggedAndChangesNothing) {
    SceneManager::LoadScene("Loading");
    Engine::LogCapture log;
    SceneManager::LoadScene("Nowhere");
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_EQ(SceneManager::UnloadSceneAsync("Nowhere"), nullptr);
    EXPECT_FALSE(SceneManager::SetActiveScene("Nowhere"));
    Step();
    // One error for each of the four refused calls: the load, the background load, the unload and
    // the switch.
    EXPECT_EQ(log.Count(Engine::LogType::Error), 4);
    EXPECT_NE(GameObject::Find("loader"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Loading");
}

class AwaitsLoad : public Engine::Component {
public:
    bool resumed = false;
    int64_t resumedInFrame = 0;
    // Checks the operation once per frame and yields in between. The local op keeps the operation
    // alive across the waits, and the frame number is noted as soon as the loop ends.
    Engine::Routine Load() {
        auto op = SceneManager::LoadSceneAsync("Main");
        while (!op->IsDone()) co_await Engine::NextFrame{};
        resumed = true;
        resumedInFrame = Engine::Time::FrameCount();
    }
};

TEST_F(SceneTest, LoadAskedInsideAFrameCompletesInTheNextFrame) {
    class AsksInUpdate : public Engine::Component {
    public:
        std::shared_ptr<Engine::AsyncOperation> op;
        void Update() override {
            // Asks only once. A request in each frame would replace op with a newer, unfinished
            // operation, and the last check would fail.
            if (!op) op = SceneManager::LoadSceneAsync("Main");
        }
    };
    auto* asker = world->CreateGameObject("asker")->AddComponent<AsksInUpdate>();
    Step();
    ASSERT_NE(asker->op, nullptr);
    EXPECT_FALSE(asker->op->IsDone());
    Step();
    EXPECT_TRUE(asker->op->IsDone());
}

TEST_F(SceneTest, RoutinePollsABackgroundLoad) {
    auto* c = world->CreateGameObject("poller")->AddComponent<AwaitsLoad>();
    Step();
    c->StartRoutine(c->Load());
    // Runs on to frame 4, so the 3 expected below is the frame in which the routine resumed and
    // not just the last one run.
    Step(3);
    EXPECT_TRUE(c->resumed);
    EXPECT_EQ(c->resumedInFrame, 3) << "done at the end of frame 2, seen by the routine in frame 3";
}

}  // namespace

namespace {

// A world replaced by a new one (`world = std::make_unique<World>()` builds the new one first) must not stay
// current once destroyed, whatever order the worlds go in.
TEST(WorldLifetimeTest, TheCurrentWorldIsAlwaysALiveOne) {
    // No fixture here: its own world would also exist, and the last check needs none to be left.
    auto first = std::make_unique<Engine::World>();
    EXPECT_EQ(Engine::World::Current(), first.get());
    auto second = std::make_unique<Engine::World>();
    EXPECT_EQ(Engine::World::Current(), second.get());
    first.reset();
    EXPECT_EQ(Engine::World::Current(), second.get()) << "the older world went; the newer one stays current";
    // Swaps the roles: first now holds the newer world and second the older, so the older one
    // again goes first.
    first = std::make_unique<Engine::World>();
    second.reset();
    EXPECT_EQ(Engine::World::Current(), first.get());
    first.reset();
    EXPECT_EQ(Engine::World::Current(), nullptr);
}

}  // namespace
