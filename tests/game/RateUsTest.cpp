/*
 * Drives the rate-us popup with taps and checks what follows: whether a review is requested, and
 * whether the store page opens as the fallback. One launched game serves all the cases, and the
 * URLs it opens are collected in a list. StoreReview is set up anew and the list emptied before
 * each case, so the counts and URLs compared belong to that case alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core/Application.h"
#include "engine/UI/CanvasGroup.h"
#include "game/Game.h"
#include "game/UI/UIRateUsPopup.h"
#include "sdk/Review/StoreReview.h"
#include "tests/support/GameHarness.h"
#include "tests/support/UiHelpers.h"

namespace {

namespace Merge = Ostrel::Games::Merge;
using Sdk::Review::ReviewErrorCode;
using Sdk::Review::ReviewStep;
using Sdk::Review::StoreReview;

class RateUsTest : public TestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // StoreReview keeps its set-up and request count outside the fixture, so they are cleared
        // both before and after a test.
        StoreReview::ResetForTests();
        Engine::Application::SetUrlHandler([this](const std::string& url) { opened.push_back(url); });
        StoreState(DoneState());
        Launch();
    }
    void TearDown() override {
        StoreReview::ResetForTests();
        GameTest::TearDown();
    }
    Merge::UIRateUsPopup& Popup() const { return *Merge::Game::UIRateUsPopup(); }

    std::vector<std::string> opened;
};

TEST_F(RateUsTest, ButtonsHideAtOnceAndOnlyAFailedReviewOpensTheStorePage) {
    const std::string storePage = "market://details?id=" + Engine::Application::Identifier();
    // The Launch row fails after its request was made, so it still counts one. The closeButton row
    // has an error configured too, but with no request made, nothing opens the store page.
    const struct {
        const char* button;
        ReviewErrorCode error;
        ReviewStep step;
        int requests;
        std::vector<std::string> opened;
    } cases[] = {
        {"okButton", ReviewErrorCode::NoError, ReviewStep::Request, 1, {}},
        {"okButton", ReviewErrorCode::ErrorUnknown, ReviewStep::Request, 1, {storePage}},
        {"okButton", ReviewErrorCode::PlayStoreNotFound, ReviewStep::Launch, 1, {storePage}},
        {"closeButton", ReviewErrorCode::ErrorUnknown, ReviewStep::Request, 0, {}},
    };
    for (const auto& c : cases) {
        StoreReview::ResetForTests();
        StoreReview::Configure({c.error, c.step, 2});
        opened.clear();
        Popup().Show();
        Run(0.25f);
        ASSERT_TRUE(Popup().canvasGroup->Interactable());

        Tap(TestSupport::WidgetScreenCentre(std::string("UIRateUsPopup/") + c.button));
        EXPECT_FALSE(Popup().canvasGroup->Interactable()) << c.button << ": hiding without waiting for the store";
        Run(0.25f);
        EXPECT_FALSE(Popup().IsOpen());
        Run(0.5f);
        EXPECT_EQ(StoreReview::RequestCount(), c.requests) << c.button;
        EXPECT_EQ(opened, c.opened) << c.button << " " << Sdk::Review::ToString(c.error);
    }
}

}  // namespace
