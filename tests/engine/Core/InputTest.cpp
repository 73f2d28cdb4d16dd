/*
 * A reported key press waits until BeginFrame, reads as down for that frame and is dropped by the
 * next BeginFrame. The key state is static, so the test begins with Reset.
 */
#include <gtest/gtest.h>

#include "engine/Core/Input.h"

namespace {

using Engine::Input;
using Engine::KeyCode;

TEST(InputKeysTest, AKeyPressIsSeenForExactlyOneFrame) {
    Input::Reset();
    Input::ReportKeyDown(KeyCode::M);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::M)) << "latched at the next frame, so that a whole frame sees it";
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::M));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::F3));
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::M));

    Input::ReportKeyDown(KeyCode::M);
    Input::ReportKeyDown(KeyCode::F3);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::M));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F3));
    // Reset also clears a press already visible in the current frame.
    Input::Reset();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::F3));
}

}  // namespace
