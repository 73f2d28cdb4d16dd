#pragma once

#include "sdk/Review/StoreReview.h"
#include "tests/support/WorldFixture.h"

namespace TestSupport {

// A fresh world with the store's review sandbox back at its standing answer before and after each test.
class ReviewSandboxTest : public WorldTest {
protected:
    void TearDown() override {
        Sdk::Review::StoreReview::ResetForTests();
        WorldTest::TearDown();
    }
};

}  // namespace TestSupport
