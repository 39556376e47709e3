// The level control with an injected clock and scripted draws: the switch chance over the
// delay and the ramp, a clock set back, a ramp of 0, the stored time of the last switch, and
// the forest after every start.
#include "rpg/RPGLevelControl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>

#include "GameWorld.h"
#include "app/Config.h"

namespace {

using rpg::RPGLevelControl;

class RPGLevelControlFixture : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        setUpWorld(nullptr);
        config().setUInt("time_level_change_delay", 10800);
        config().setUInt("time_level_change_duration", 3600);
    }
    Config& config() { return *app.getConfig(); }
    // A control whose clock reads `now_` and whose draws come from `draws_` (then 0).
    RPGLevelControl make() {
        return RPGLevelControl([this] { return now_; },
                               [this] {
                                   if (draws_.empty()) return 0;
                                   const int value = draws_.front();
                                   draws_.pop_front();
                                   return value;
                               });
    }
    int64_t now_ = 1000000;
    std::deque<int> draws_;
};

TEST_F(RPGLevelControlFixture, TheChanceGrowsOverTheRampAfterTheDelay) {
    const uint32_t last = 100000000;
    struct Case {
        int64_t since;
        uint32_t ramp;
        int draw;
        bool switches;
        const char* what;
    } cases[] = {
        {12600, 3600, 16385, true, "halfway up the ramp, a draw just above one half"},
        {12600, 3600, 16383, false, "halfway up the ramp, a draw just below one half"},
        {14400, 3600, 0, true, "at the ramp's end, the lowest draw"},
        {90000, 3600, 0, true, "long after"},
        {10800, 3600, 32767, false, "at the end of the delay, the highest draw"},
        {100, 3600, 32767, false, "within the delay"},
        {-5000, 3600, 32767, false, "a clock set back"},
        {5, 0, 0, true, "no ramp, within the delay"},
        {-5000, 0, 0, true, "no ramp, a clock set back"},
        {-31536000, 3600, 32767, false, "a clock set back a year"},
    };
    for (const Case& c : cases) {
        config().setUInt("time_change_level", last);
        config().setUInt("time_level_change_duration", c.ramp);
        now_ = static_cast<int64_t>(last) + c.since;
        RPGLevelControl control = make();
        draws_ = {c.draw, 0};
        control.checkLevelChange();
        EXPECT_EQ(control.getCurrent(), c.switches ? RPGLevelControl::kCave : RPGLevelControl::kForest) << c.what;
        // a clock set back before the last change: the wait starts again from now
        EXPECT_EQ(config().getUInt("time_change_level"), c.switches || c.since < 0 ? static_cast<uint32_t>(now_) : last)
            << c.what;
    }
}

TEST_F(RPGLevelControlFixture, TheFirstStartStoresNowAndEveryStartBeginsInTheForest) {
    now_ = 777;
    RPGLevelControl first = make();
    EXPECT_EQ(config().getUInt("time_change_level"), 777u);
    EXPECT_EQ(first.getDelay(), 10800u);
    EXPECT_EQ(first.getRamp(), 3600u);

    // a switch an hour after the ramp's end, then the next entry is again within the delay
    now_ = 777 + 14400 + 3600;
    first.checkLevelChange();
    EXPECT_EQ(first.getCurrent(), RPGLevelControl::kCave);
    EXPECT_EQ(config().getUInt("time_change_level"), static_cast<uint32_t>(now_));
    now_ += 60;
    draws_ = {32767};
    first.checkLevelChange();
    EXPECT_EQ(first.getCurrent(), RPGLevelControl::kCave) << "the delay starts again at the switch";

    now_ += 5;
    RPGLevelControl restarted = make();
    EXPECT_EQ(restarted.getCurrent(), RPGLevelControl::kForest);
    EXPECT_EQ(config().getUInt("time_change_level"), static_cast<uint32_t>(now_ - 65)) << "a stored time is kept";
}

// On either side of 2^32 s (February 2106) the time of the last switch is kept whole: the
// level stays for its delay after a switch and may switch once the ramp is over.
TEST_F(RPGLevelControlFixture, AcrossTheEndOf32BitSecondsTheLevelStaysForItsDelay) {
    const int64_t wrap = int64_t(1) << 32;
    for (int64_t start : {wrap - 10, wrap, wrap + 50}) {
        SCOPED_TRACE("first start at " + std::to_string(start));
        config().setUInt("time_change_level", 0);
        now_ = start;
        RPGLevelControl control = make();
        EXPECT_EQ(config().getStamp("time_change_level"), start);
        now_ = start + 60;
        draws_ = {32767};
        control.checkLevelChange();
        EXPECT_EQ(control.getCurrent(), RPGLevelControl::kForest) << "a minute later, within the delay";
        now_ = start + 14400;
        draws_ = {0};
        control.checkLevelChange();
        EXPECT_EQ(control.getCurrent(), RPGLevelControl::kCave) << "at the ramp's end";
        EXPECT_EQ(config().getStamp("time_change_level"), now_);
        now_ += 60;
        draws_ = {32767};
        control.checkLevelChange();
        EXPECT_EQ(control.getCurrent(), RPGLevelControl::kCave) << "the delay starts again at the switch";
    }
    // a time of the last switch as an older release wrote it, an hour before 2^32 s
    config().setUInt("time_change_level", uint32_t(wrap - 3600));
    now_ = wrap + 60;
    RPGLevelControl control = make();
    draws_ = {32767};
    control.checkLevelChange();
    EXPECT_EQ(control.getCurrent(), RPGLevelControl::kForest);
}

TEST_F(RPGLevelControlFixture, TheNextLevelIsAlwaysTheOtherOfTwo) {
    RPGLevelControl control = make();
    for (int draw : {0, 1, 2, 32767, 12345}) {
        const std::string before = control.getCurrent();
        draws_ = {draw};
        control.nextLevel();
        EXPECT_NE(control.getCurrent(), before) << draw;
        EXPECT_EQ(control.getLevels().size(), 2u);
    }
}

}  // namespace
