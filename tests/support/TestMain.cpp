// Test entry: every test starts from a known generator state and no audio device, and every
// Application a test makes gets the higher layers' modules, as in the game.
#include <gtest/gtest.h>

#include <cstdlib>

#include "title/TitleModules.h"
#include "base/Random.h"

namespace {
class ReseedEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { qzSrand(1); }
};
}  // namespace

int main(int argc, char** argv) {
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    useTitleModules();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ReseedEachTest);
    return RUN_ALL_TESTS();
}
