/*
 * Drives animated pictures the way a running menu does: a small layout is loaded, time is pushed
 * in through the root widget, and the current frame, its elapsed time and the playing flag are
 * read back. Events and a keyframe action are the other two ways a frame gets changed here.
 * Elapsed time carries over between updates, so a second step in a test continues from where the
 * first one ended. The last tests cover the periodic variant, which waits a random pause between
 * runs, and the use counts of the frame pictures.
 */
#include "screens/AnimatedImage.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ScreensTestSupport.h"
#include "effects/ActionAniImage.h"
#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "base/Random.h"

namespace {

// Three frames of the main menu's lamp.
std::string lamp(const std::string& attributes, const std::string& frames = "") {
    const std::string body = frames.empty() ? "<Frame image='lamp_1.png'/><Frame image='lamp_2.png'/>"
                                              "<Frame image='lamp_3.png'/>"
                                            : frames;
    // The attributes are pasted straight after the closing quote of height, so a caller's text
    // must begin with a space.
    return "<Widget><Animation name='lamp' width='48' height='48'" + attributes + ">" + body + "</Animation></Widget>";
}

class AnimatedImageTest : public ::testing::Test, public MenuWidgetFixture {
protected:
    // Opening under main_menu/menu.xml matters: relative frame names are resolved against that
    // folder, so lamp_1.png becomes main_menu/lamp_1.png.
    AnimatedImage* build(const std::string& xml) {
        open(xml, "main_menu/menu.xml");
        return find<AnimatedImage>("lamp");
    }
    void tick(double ms) {
        double e = ms;
        root->update(e);
    }
};

TEST_F(AnimatedImageTest, DurationTextsAndFramesPerSecond) {
    // A bare number is in seconds and the suffixes "ms" and "s" are understood. Text that can't be
    // read, such as "2 sec", gives the fallback of 100, while a negative number is passed on as it
    // is.
    struct Case {
        const char* text;
        double ms;
    } cases[] = {{"0.5", 500}, {"500ms", 500}, {"2s", 2000}, {"2 sec", 100}, {"", 100}, {"abc", 100}, {"-1", -1000}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(AnimatedImage::parseDuration(c.text, 100), c.ms) << c.text;

    // The rate becomes 1000 / fps, so 25 gives 40 ms, and it wins over a duration given beside it.
    // With neither, a frame lasts 100 ms.
    struct FpsCase {
        const char* attributes;
        double ms;
    } fps[] = {{" fps='10'", 100}, {" fps='25'", 40}, {" duration='0.3'", 300}, {" duration='0.3' fps='25'", 40}, {"", 100}};
    for (const FpsCase& c : fps) {
        SCOPED_TRACE(c.attributes);
        // The second frame has a duration of its own, which must stay 2000 ms whatever the
        // animation's attributes say.
        AnimatedImage* image = build(lamp(c.attributes, "<Frame image='lamp_1.png'/><Frame image='lamp_2.png' duration='2s'/>"));
        ASSERT_EQ(image->getDescriptions().size(), 2u);
        EXPECT_NEAR(image->getDescriptions()[0].second, c.ms, 1e-4);
        EXPECT_DOUBLE_EQ(image->getDescriptions()[1].second, 2000);
        EXPECT_EQ(image->getDescriptions()[0].first, "main_menu/lamp_1.png") << "resolved against the layout file";
    }
}

TEST_F(AnimatedImageTest, ANonLoopingAnimationEndsOnItsLastFrameStopped) {
    AnimatedImage* image = build(lamp(" loop='0' duration='100ms'"));
    ASSERT_EQ(image->getFrames().size(), 3u);
    EXPECT_EQ(image->getCurrentFrame(), 0u);
    EXPECT_EQ(image->getImage(), image->getFrames()[0].image);
    // Three frames of 100 ms are over after 300 ms, so the remaining 700 ms must neither wrap
    // round nor run past the last frame.
    tick(1000);
    EXPECT_EQ(image->getCurrentFrame(), 2u);
    EXPECT_FALSE(image->isPlaying());
    EXPECT_EQ(image->getImage(), image->getFrames()[2].image);

    // looping: 250 ms of 100 ms frames is the third frame, 50 ms in
    image = build(lamp(" duration='100ms'"));
    tick(250);
    EXPECT_EQ(image->getCurrentFrame(), 2u);
    EXPECT_TRUE(image->isPlaying());
    // a large step lands where stepping frame by frame would: 100 passes and 100 ms more
    tick(30000 + 100);
    EXPECT_EQ(image->getCurrentFrame(), 0u);
    // From 50 ms into the third frame, 30000 ms is 100 passes of 300 ms. Of the 100 ms left, 50
    // finish the third frame and 50 go into the first.
    EXPECT_NEAR(image->getElapsed(), 50, 1e-6);
}

// A frame shows while its elapsed time is at most its duration: one update by a whole number
// of passes lands on the last frame, exactly as stepping frame by frame would.
TEST_F(AnimatedImageTest, ALoopingStepOfWholePassesEndsOnTheLastFrame) {
    // At exactly 100 ms the first frame is still current with its time used up; 101 ms is 1 ms
    // into the second. 650 ms is two passes of 300 and 50 ms of the first frame.
    struct Case {
        double ms;
        std::size_t frame;
        double elapsed;
    } cases[] = {{100, 0, 100}, {101, 1, 1}, {300, 2, 100}, {301, 0, 1},
                 {600, 2, 100}, {900, 2, 100}, {30000, 2, 100}, {650, 0, 50}};
    for (const Case& c : cases) {
        AnimatedImage* image = build(lamp(" duration='100ms'"));
        tick(c.ms);
        EXPECT_EQ(image->getCurrentFrame(), c.frame) << c.ms << " ms";
        EXPECT_NEAR(image->getElapsed(), c.elapsed, 1e-6) << c.ms << " ms";
        EXPECT_EQ(image->getImage(), image->getFrames()[c.frame].image) << c.ms << " ms";
    }
    // the same from a frame other than the first: two passes from the second frame end on the first
    AnimatedImage* image = build(lamp(" duration='100ms'"));
    tick(150);
    ASSERT_EQ(image->getCurrentFrame(), 1u);
    tick(550);  // 50 ms left of the second frame, then two passes less 50 ms
    EXPECT_EQ(image->getCurrentFrame(), 0u);
    EXPECT_NEAR(image->getElapsed(), 100, 1e-6);
}

// Taking off one frame's duration at a time would never use up a step if that duration were zero
// or negative. Only a valid index and continued playing are asked for, since no particular frame
// is right here.
TEST_F(AnimatedImageTest, FramesThatTakeNoTimeNeverStallTheUpdate) {
    for (const char* attributes : {" duration='0'", " fps='0'", " fps='-5'", " duration='-2s'", " duration='1e40'"}) {
        SCOPED_TRACE(attributes);
        AnimatedImage* image = build(lamp(attributes));
        tick(16);
        tick(1e9);
        EXPECT_LT(image->getCurrentFrame(), 3u);
        EXPECT_TRUE(image->isPlaying());
    }
}

TEST_F(AnimatedImageTest, EventCommandsPlayStopAndRestart) {
    // The list of events is split at commas, spaces are trimmed and the empty entry after the last
    // comma is dropped.
    AnimatedImage* image = build(lamp(" events='lamp_cmd, other ,' duration='100ms' stopped='1'"));
    EXPECT_EQ(image->getEventNames(), (std::vector<std::string>{"lamp_cmd", "other"}));
    EXPECT_FALSE(image->isPlaying());
    image->setFrame(2);
    EXPECT_EQ(image->getCurrentFrame(), 2u);
    image->setFrame(3);
    image->setFrame(-1);
    EXPECT_EQ(image->getCurrentFrame(), 2u) << "no frame at that index";

    EventDispatcher& events = EventDispatcher::instance();
    // The rows share one image and run in order, so each starts from the state the row before
    // left: "stop" expects frame 0 because the restart above it went there.
    struct Case {
        std::vector<std::string> data;
        bool withData;
        bool playing;
        size_t frame;
    } cases[] = {
        {{"force"}, true, false, 2},          // the command is "force": nothing
        {{"play", "force"}, true, true, 0},   // restart
        {{"stop"}, true, false, 0},
        {{}, false, true, 0},                 // no data: play on
        {{"", "force"}, true, true, 0},       // an empty first text: "play" with force
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data.empty() ? std::string("none") : c.data[0]);
        if (c.frame == 2) image->setFrame(2);
        // A false result from post does not mean that nobody listened: the image acts on these
        // events and the checks below see the change.
        if (c.withData)
            EXPECT_FALSE(events.post("lamp_cmd", this, &c.data));
        else
            EXPECT_FALSE(events.post("other", this));
        EXPECT_EQ(image->isPlaying(), c.playing);
        EXPECT_EQ(image->getCurrentFrame(), c.frame);
    }
    // JSON: "cmd" with "force"
    image->setFrame(1);
    // Stopped on frame 1, the image must change both its state and its frame for the forced play
    // to pass.
    image->setPlaying(false);
    JEvent forced("lamp_cmd", this, std::string("{\"cmd\":\"play\",\"force\":true}"));
    events.dispatch(&forced);
    EXPECT_TRUE(image->isPlaying());
    EXPECT_EQ(image->getCurrentFrame(), 0u);
    JEvent stop("lamp_cmd", this, std::string("{\"cmd\":\"stop\"}"));
    events.dispatch(&stop);
    EXPECT_FALSE(image->isPlaying());
    // once deactivated it hears nothing
    root->deactivate();
    // The same event without data started the animation in the table above, so staying stopped
    // shows that it was not heard.
    events.post("other", this);
    EXPECT_FALSE(image->isPlaying());
}

TEST_F(AnimatedImageTest, TheKeyframeActionShowsTheFramesItNames) {
    AnimatedImage* image = build(lamp(" stopped='1'"));
    TiXmlDocument document;
    document.Parse("<EfxAniImg duration='0.3'><Frame idx='2'/><Frame idx='0'/><Frame idx='5'/></EfxAniImg>");
    ActionAniImage action;
    ASSERT_TRUE(action.load(document.RootElement()));
    action.setTarget(image);
    // The position is a fraction of the action, not seconds: with three entries, 0.5 falls on the
    // second and 0.99 on the third. An entry naming a frame that isn't there leaves the current
    // one alone.
    action.apply(0.0f);
    EXPECT_EQ(image->getCurrentFrame(), 2u);
    action.apply(0.5f);
    EXPECT_EQ(image->getCurrentFrame(), 0u);
    action.apply(0.99f);
    EXPECT_EQ(image->getCurrentFrame(), 0u) << "frame 5 does not exist";
}

TEST_F(AnimatedImageTest, PeriodicPausesFallInsideTheirRange) {
    // The period is a middle value and a spread in seconds: "3,0.5" gives 2500 to 3500 ms. Without
    // a spread the middle value serves as one, giving 0 to 6000.
    struct Case {
        const char* period;
        double low, high;  // ms
    } cases[] = {{"3", 0, 6000}, {"3,0.5", 2500, 3500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        // A fixed seed makes the drawn pauses the same on every run, so the checks on their spread
        // can't fail by chance now and then.
        qzSrand(7);
        open(std::string("<Widget><PeriodicAnimation name='lamp' period='") + c.period +
                 "'><Frame image='lamp_1.png'/><Frame image='lamp_2.png'/></PeriodicAnimation></Widget>",
             "main_menu/menu.xml");
        PeriodicAnimatedImage* image = find<PeriodicAnimatedImage>("lamp");
        EXPECT_FALSE(image->isPlaying());
        EXPECT_FALSE(image->isLooping());
        double smallest = 1e9, largest = -1;
        for (int i = 0; i < 2000; ++i) {
            const double pause = image->drawCountdown();
            smallest = std::min(smallest, pause);
            largest = std::max(largest, pause);
        }
        EXPECT_GE(smallest, c.low);
        EXPECT_LT(largest, c.high);
        // Staying inside the range is not enough, as a constant pause would do that too. For "3"
        // some draw must be below 300 ms and some above 5700.
        EXPECT_LT(smallest, c.low + (c.high - c.low) * 0.05) << "the range is used";
        EXPECT_GT(largest, c.high - (c.high - c.low) * 0.05);
        // waits, plays its frames once, rests on the last, waits again
        const double first = image->getCountdown();
        // Stops 1 ms short of the pause; the next step of 2 ms then crosses its end.
        tick(first - 1);
        EXPECT_FALSE(image->isPlaying());
        tick(2);
        EXPECT_TRUE(image->isPlaying());
        EXPECT_EQ(image->getCurrentFrame(), 0u);
        tick(300);
        EXPECT_FALSE(image->isPlaying());
        EXPECT_EQ(image->getCurrentFrame(), 1u);
        tick(1);
        // The update that draws the new pause may already have counted its 1 ms off, hence the 1
        // ms of slack below the range.
        EXPECT_GE(image->getCountdown(), c.low - 1);
    }
}

TEST_F(AnimatedImageTest, FramePicturesAreGivenBackWhenUnloaded) {
    // A negative use count is taken as zero, so that the sums below hold for a picture not in use
    // yet.
    const int before = std::max(demo.useCount("main_menu/lamp_2.png"), 0);
    AnimatedImage* image = build(lamp("", "<Frame image='lamp_2.png'/><Frame image='missing.png'/><Frame image='lamp_2.png'/>"));
    // Two frames with the same picture take it twice, and both uses must be given back on closing.
    EXPECT_EQ(demo.useCount("main_menu/lamp_2.png"), before + 2);
    ASSERT_EQ(image->getFrames().size(), 3u);
    EXPECT_EQ(image->getFrames()[1].image, nullptr) << "a missing picture keeps its place";
    // 150 ms is halfway through the second frame, the one whose picture is missing.
    tick(150);
    EXPECT_EQ(image->getImage(), nullptr) << "while it is current no picture is shown";
    close();
    EXPECT_EQ(demo.useCount("main_menu/lamp_2.png"), before);
}

}  // namespace
