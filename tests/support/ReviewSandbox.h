#pragma once

#include "sdk/Review/StoreReview.h"
#include "tests/support/WorldFixture.h"

namespace TestSupport {

// A fresh world with the store's review sandbox back at its standing answer before and after each test.
class ReviewSandboxTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Sdk::Review::StoreReview::ResetForTests();
    }
    void TearDown() override {
        Sdk::Review::StoreReview::ResetForTests();
        WorldTest::TearDown();
    }
};

}  // namespace TestSupport
