#include "engine/Backends/Web/WebStoreSync.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(WebStoreSyncTest, EverySaveReachesStorageEvenWhenItCameDuringACopy) {
    WebStoreSync sync;
    EXPECT_FALSE(sync.Unsaved());
    EXPECT_TRUE(sync.Saved());  // nothing running: copy now
    EXPECT_TRUE(sync.Copying());
    EXPECT_FALSE(sync.Saved());  // one runs already: wait for it...
    EXPECT_FALSE(sync.Saved());  // ...and two saves meanwhile need only one more copy
    EXPECT_TRUE(sync.Copied(true));
    EXPECT_TRUE(sync.Unsaved());
    EXPECT_FALSE(sync.Copied(true));
    EXPECT_FALSE(sync.Unsaved());
    EXPECT_FALSE(sync.Copying());
}

TEST(WebStoreSyncTest, HidingCopiesOnlyWhatIsNotCopiedYet) {
    WebStoreSync sync;
    EXPECT_FALSE(sync.Hiding());  // nothing saved
    EXPECT_TRUE(sync.Saved());
    EXPECT_FALSE(sync.Hiding());  // the running copy has it
    EXPECT_FALSE(sync.Copied(true));
    EXPECT_FALSE(sync.Hiding());
}

TEST(WebStoreSyncTest, AFailedCopyIsTriedAgainAndCounted) {
    WebStoreSync sync;
    EXPECT_TRUE(sync.Saved());
    EXPECT_TRUE(sync.Copied(false));
    EXPECT_EQ(sync.Failures(), 1);
    EXPECT_TRUE(sync.Unsaved());
    EXPECT_TRUE(sync.Copied(false));
    EXPECT_EQ(sync.Failures(), 2);
    // Once it works again, the count starts over and nothing is left in memory only.
    EXPECT_FALSE(sync.Copied(true));
    EXPECT_EQ(sync.Failures(), 0);
    EXPECT_FALSE(sync.Unsaved());
}

}  // namespace
}  // namespace Engine
