// Test entry: every test starts from a known generator state and no audio device.
#include <gtest/gtest.h>

#include <cstdlib>

#include "utils/Random.h"

namespace {
class ReseedEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { qzSrand(1); }
};
}  // namespace

int main(int argc, char** argv) {
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ReseedEachTest);
    return RUN_ALL_TESTS();
}
