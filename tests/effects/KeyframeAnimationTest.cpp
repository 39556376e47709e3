// Keyframe animations: the clock's sub-steps, which frame a target applies and with what
// progress, interpolation between frames of one kind, once-only frames and restarts, targets
// whose path finds no widget, and the player's XML, activation, trigger event and loop flag,
// and binding to the page the application shows.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "Spine/AnimationState.h"
#include "Spine/Skeleton.h"
#include "Spine/SkeletonData.h"
#include "app/Application.h"
#include "app/Device.h"
#include "effects/JAniFrame.h"
#include "effects/JAnim.h"
#include "effects/JAnimPlayer.h"
#include "effects/JTarget.h"
#include "effects/SkeletonWidget.h"
#include "title/TitleRegistry.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/JEvent.h"
#include "gui/Layout.h"
#include "utils/XmlUtils.h"
#include "utils/json/JsonDocument.h"

namespace {

// Records the events it hears, with their JSON payloads, and may run an action on each.
class Recorder : public EventListener {
public:
    // The loop reads names_ and not the parameter, which has been moved from by then.
    explicit Recorder(std::vector<std::string> names) : names_(std::move(names)) {
        for (const auto& n : names_) EventDispatcher::instance().addListener(n, this);
    }
    // Spaces are removed from the payload so that the expected strings do not depend on how the
    // JSON writer spaces its output; spaces inside string values go too. An event that is no
    // JEvent is recorded as its name and one trailing space. Returning false leaves the event
    // unconsumed, which the trigger test relies on when it checks the result of dispatch().
    bool onEvent(Event* event) override {
        std::string text;
        if (JEvent* json = dynamic_cast<JEvent*>(event)) text = json->document()->toJson();
        text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        heard.push_back(event->name() + " " + text);
        // The action runs after the event is recorded, so the entry is there even if the action
        // destroys the player that sent it.
        if (action) action();
        return false;
    }
    std::vector<std::string> heard;
    std::function<void()> action;

private:
    std::vector<std::string> names_;
};

// Gives each test a small tree, page > panel > box, for target paths to name. The page is a plain
// member, while panel and box are made with new and marked as owned before they are handed to
// their parents.
class KeyframeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Players and frames are created from their XML element names, so the classes have to be
        // registered before player() is used.
        registerAllClasses();
        page.setName("page");
        box = new Widget("box");
        box->setOwned(true);
        panel = new Widget("panel");
        panel->setOwned(true);
        panel->addChild(box, 0, true);
        page.addChild(panel, 0, true);
    }
    // A player read from XML and added to the page, then activated.
    JAnimPlayer* player(const std::string& xml) {
        TiXmlDocument doc;
        EXPECT_TRUE(parseXmlText(xml, &doc));
        JAnimPlayer* p = dynamic_cast<JAnimPlayer*>(createWidget(doc.RootElement()->Value()));
        EXPECT_NE(p, nullptr);
        p->loadXml("layouts/page.xml", doc.RootElement());
        p->setOwned(true);
        page.addChild(p, 0, true);
        // Activation comes last because it starts the auto animation, which needs the XML read and
        // the player standing in the page. Tests look at the bound target widgets right after this
        // call, before any update.
        p->activate();
        return p;
    }
    // Advances the page (and so the player) by the given frame times.
    void run(std::initializer_list<double> frames) {
        // Each number is one frame, so run({100}) is a single long frame that the animation splits
        // into steps, while run({16, 16}) is two short ones.
        for (double ms : frames) page.update(ms);
    }

    Widget page;
    Widget* panel = nullptr;
    Widget* box = nullptr;
};

// Builds a player with one animation "a" that has one target. The attrs argument replaces the
// default and does not add to it, so a caller that wants loop="1" has to repeat auto="a" as well.
std::string anim(const std::string& target, const std::string& frames, const std::string& attrs = "auto=\"a\"") {
    return "<AnimPlayer " + attrs + "><Anim name=\"a\"><Target name=\"" + target + "\">" + frames +
           "</Target></Anim></AnimPlayer>";
}

}  // namespace

TEST(JAniFrame, ReadsEachKindWithItsDefaults) {
    registerAllClasses();
    struct Case {
        std::string xml;
        std::function<void(JAniFrame*)> check;
    } cases[] = {
        {"<ColorFrame time=\"0.5\" color=\"80FF0010\"/>",
         [](JAniFrame* f) {
             // Times are written in seconds and kept in milliseconds: 0.5 becomes 500.
             EXPECT_DOUBLE_EQ(f->time, 500.0);
             EXPECT_EQ(dynamic_cast<JColorFrame*>(f)->color, 0x80FF0010u);
         }},
        {"<ColorFrame color=\"zz\"/>", [](JAniFrame* f) { EXPECT_EQ(dynamic_cast<JColorFrame*>(f)->color, 0xFFFFFFFFu); }},
        {"<PositionFrame time=\"nan\" pos=\"7\"/>",
         [](JAniFrame* f) {
             // A time that is no finite number falls back to 0, and a position with a single
             // number sets x and leaves y and z at 0.
             EXPECT_DOUBLE_EQ(f->time, 0.0);
             EXPECT_EQ(dynamic_cast<JPositionFrame*>(f)->position, ofPoint(7, 0, 0));
         }},
        {"<ScaleFrame/>", [](JAniFrame* f) { EXPECT_EQ(dynamic_cast<JScaleFrame*>(f)->scale, ofPoint(1, 1, 0)); }},
        {"<RotateFrame angle=\"inf\"/>", [](JAniFrame* f) { EXPECT_EQ(dynamic_cast<JRotateFrame*>(f)->angle, 0.0f); }},
        {"<EventFrame id=\"e\"/>", [](JAniFrame* f) { EXPECT_EQ(dynamic_cast<JEventFrame*>(f)->payload, "{}"); }},
        {"<VisibleFrame visible=\"0\"/>", [](JAniFrame* f) { EXPECT_FALSE(dynamic_cast<JVisibleFrame*>(f)->visible); }},
        {"<SkeletonFrame cmd=\"play\" param=\"idle/ 1,,x\"/>",
         [](JAniFrame* f) {
             JSkeletonFrame* s = dynamic_cast<JSkeletonFrame*>(f);
             // Slash, space and comma all separate parameters and empty pieces are dropped, so
             // "idle/ 1,,x" gives three entries and not five.
             EXPECT_EQ(s->params, (std::vector<std::string>{"idle", "1", "x"}));
             EXPECT_EQ(s->intParam(1), 1);
             // Both failures read as 0: "x" is there but is no number, and index 3 lies past the
             // end of the list.
             EXPECT_EQ(s->intParam(2), 0);
             EXPECT_EQ(s->intParam(3), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        TiXmlDocument doc;
        ASSERT_TRUE(parseXmlText(c.xml, &doc));
        std::unique_ptr<JAniFrame> frame(im::FactoryObject::create<JAniFrame>(doc.RootElement()->Value()));
        ASSERT_NE(frame, nullptr);
        frame->load(doc.RootElement());
        c.check(frame.get());
    }
}

TEST(JAniFrame, RotationNormalisesIntoOneTurn) {
    // Whole turns are taken off or added until the angle lies from 0 up to but not including 360:
    // 370 gives 10 and -10 gives 350.
    const std::pair<float, float> cases[] = {{360, 0}, {370, 10}, {-10, 350}, {720.5f, 0.5f}, {0, 0}, {-0.0f, 0}};
    for (const auto& c : cases) EXPECT_NEAR(JRotateFrame::normalise(c.first), c.second, 1e-3) << c.first;
    // Floats near 360 are about 0.00003 apart, so -1e-9 plus one turn rounds to exactly 360, which
    // is outside the range. The result has to stay below 360 even then.
    const float r = JRotateFrame::normalise(-1e-9f);
    EXPECT_TRUE(r >= 0 && r < 360) << r;
}

TEST_F(KeyframeTest, PositionInterpolatesAndHoldsAfterTheLastFrame) {
    player(anim("box", "<PositionFrame time=\"0\" pos=\"0, 0\"/><PositionFrame time=\"1\" pos=\"100 50\"/>"));
    // The clock stands at 500 of 1000 ms, so progress is 0.5: x is 100 * 0.5 = 50 and y is 50 *
    // 0.5 = 25.
    run({250, 250});
    EXPECT_NEAR(box->getPosition().x, 50, 1e-3);
    EXPECT_NEAR(box->getPosition().y, 25, 1e-3);
    // This takes the clock to 2000 ms, well past the last frame at 1000 ms, whose position is then
    // held exactly.
    run({1500});
    EXPECT_EQ(box->getPosition(), ofPoint(100, 50, 0));
}

TEST_F(KeyframeTest, RotationInterpolatesThePlainNumbers) {
    player(anim("box", "<RotateFrame time=\"0\" angle=\"350\"/><RotateFrame time=\"1\" angle=\"370\"/>"));
    // The angle runs through the written numbers, 350 + 20 * progress, and not through values
    // already wrapped: 355 at a quarter, 360 at half, read back as 0, and 365 at three quarters,
    // read back as 5. Wrapping 370 to 10 before interpolating would turn the box backwards through
    // 340 degrees.
    run({250});
    EXPECT_NEAR(box->transform().getRotation(), 355, 1e-3);
    run({250});
    EXPECT_NEAR(box->transform().getRotation(), 0, 1e-3);
    run({250});
    EXPECT_NEAR(box->transform().getRotation(), 5, 1e-3);
}

TEST_F(KeyframeTest, FramesOfAnotherKindAreNotInterpolated) {
    player(anim("box",
                "<ColorFrame time=\"0\" color=\"FF000000\"/><PositionFrame time=\"1\" pos=\"10 10\"/>"
                "<ScaleFrame time=\"2\" scale=\"2 2\"/><ScaleFrame time=\"3\" scale=\"4 6\"/>"));
    // The colour frame is current and the next frame is a position, so there is nothing to
    // interpolate with: the colour is applied as written and the position is not touched before
    // its own time.
    run({500});
    EXPECT_EQ(box->getColor(), 0xFF000000u);
    EXPECT_EQ(box->getPosition(), ofPoint(0, 0, 0));
    run({600});
    EXPECT_EQ(box->getPosition(), ofPoint(10, 10, 0));
    // The clock reaches 500 + 600 + 1400 = 2500 ms, half way between the two scale frames: x is
    // between 2 and 4, y between 2 and 6.
    run({1400});
    EXPECT_NEAR(box->transform().getScale().x, 3, 1e-3);
    EXPECT_NEAR(box->transform().getScale().y, 4, 1e-3);
}

TEST_F(KeyframeTest, ColourChannelsInterpolateSeparately) {
    player(anim("box", "<ColorFrame time=\"0\" color=\"00FF0080\"/><ColorFrame time=\"1\" color=\"FF00FF00\"/>"));
    run({500});
    // Each byte is interpolated by itself and cut to a whole number: 00 to FF and FF to 00 both
    // give 127.5, so 7F, and 80 to 00 gives 40. Interpolating the colour as one 32-bit number
    // would carry from one channel into the next.
    EXPECT_EQ(box->getColor(), 0x7F7F7F40u);
}

TEST(JAnim, LongFramesAreSteppedInThirtiethsOfASecond) {
    JAnim anim;
    anim.update(100);
    EXPECT_DOUBLE_EQ(anim.getTime(), 100.0);
    // the steps themselves show in which frames act: see the event cases below
    anim.update(std::numeric_limits<double>::quiet_NaN());
    anim.update(-5);
    // Neither the step that is not a number nor the negative one moves the clock.
    EXPECT_DOUBLE_EQ(anim.getTime(), 100.0);
    anim.update(1e12);  // a stalled program jumps, then plays its last steps
    // Playing 1e12 ms in steps of 33.3 ms would take some 3e10 steps, hence the jump. Doubles of
    // this size are about 0.0001 apart, so the sum is compared with a tolerance.
    EXPECT_NEAR(anim.getTime(), 100.0 + 1e12, 0.1);
}

TEST_F(KeyframeTest, EventFramesFireAtTheStepThatReachesThem) {
    Recorder recorder({"e50", "e40", "e0"});
    // 50 ms is reached by the second step of a 100 ms frame; 40 ms is already followed by the
    // 45 ms frame at that step, so it never acts
    player(anim("box",
                "<EventFrame time=\"0.05\" id=\"e50\">{\"n\":1}</EventFrame>"
                "<EventFrame time=\"0.04\" id=\"e40\"/><PositionFrame time=\"0.045\" pos=\"1 1\"/>"
                "<PositionFrame time=\"0.07\" pos=\"2 2\"/>"));
    // The steps end at 33.3, 66.7 and 100 ms. At 66.7 ms the latest frame reached is the event at
    // 50 ms, and at 100 ms it is the position at 70 ms. Frames count in order of time, although
    // the XML lists 50 ms before 40 ms.
    run({100});
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"e50 {\"n\":1}"}));
}

TEST_F(KeyframeTest, EventFrameAtZeroFiresOnceUntilRestart) {
    Recorder recorder({"start"});
    JAnimPlayer* p = player(anim("", "<EventFrame time=\"0\" id=\"start\"/>"));
    // Activation selects the animation but fires nothing; the frame at 0 acts at the first update.
    EXPECT_TRUE(recorder.heard.empty());
    // The frame at 0 stays the latest one reached at 16, 32 and 48 ms, yet an event frame acts
    // only at the first of these steps.
    run({16, 16, 16});
    EXPECT_EQ(recorder.heard.size(), 1u);
    // play() restarts the animation even though it is the current one already, which lets the
    // event fire again.
    p->play("a");
    run({16});
    EXPECT_EQ(recorder.heard.size(), 2u);
    p->activate();  // activation restarts the auto animation
    run({16});
    EXPECT_EQ(recorder.heard.size(), 3u);
}

TEST_F(KeyframeTest, UnresolvedPathsSkipTheirFrames) {
    Recorder recorder({"still"});
    JAnimPlayer* p = player(
        "<AnimPlayer auto=\"a\"><Anim name=\"a\">"
        "<Target name=\"panel/missing\"><PositionFrame pos=\"5 5\"/><VisibleFrame time=\"0.001\" visible=\"0\"/>"
        "<EventFrame time=\"0.002\" id=\"still\"/></Target>"
        "<Target name=\"panel box\"><PositionFrame pos=\"9 9\"/></Target>"
        "<Target name=\"box/box\"><ScaleFrame scale=\"3 3\"/></Target>"
        "</Anim></AnimPlayer>");
    const auto& targets = p->getCurrent()->getTargets();
    ASSERT_EQ(targets.size(), 3u);
    // Widgets are bound before the first step. A path may be separated by a slash or a space, so
    // "panel box" finds the box, while "box/box" fails because the box has no child of that name.
    EXPECT_EQ(targets[0]->getWidget(), nullptr);
    EXPECT_EQ(targets[1]->getWidget(), box);
    EXPECT_EQ(targets[2]->getWidget(), nullptr);
    // The clock stands at 1, 2 and 3 ms, which reaches the visibility frame at 1 ms and the event
    // frame at 2 ms.
    run({1, 1, 1});
    EXPECT_EQ(box->getPosition(), ofPoint(9, 9, 0));
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->transform().getScale(), ofPoint(1, 1, 0));
    // event frames need no widget and still fire
    EXPECT_EQ(recorder.heard.size(), 1u);
}

TEST_F(KeyframeTest, VisibilityFramesActOnceSoOtherCodeMayChangeIt) {
    JAnimPlayer* p = player(anim("box", "<VisibleFrame time=\"0\" visible=\"0\"/>"));
    run({16});
    EXPECT_FALSE(box->isVisible());
    // The frame at 0 is still the latest one at the next step. If it acted at each step, it would
    // hide the box again and undo this call.
    box->setVisible(true);
    run({16});
    EXPECT_TRUE(box->isVisible());
    p->play("a");
    run({16});
    EXPECT_FALSE(box->isVisible());
}

// A skeleton of one bone with two animations, its atlas naming a picture that is not there
// (the widget then draws untextured quads, which these tests never do).
TEST_F(KeyframeTest, SkeletonFramesPlayAndFlipASkeletonWidgetOnce) {
    TempDir dir;
    // the skeleton's files are read through the device
    struct InstalledDevice {
        // The member previous is initialised before this body runs, so it holds the device that
        // was installed earlier. The destructor puts that one back even when an ASSERT leaves the
        // test early.
        InstalledDevice() { Device::setInstance(&device); }
        ~InstalledDevice() { Device::setInstance(previous); }
        Device* previous = Device::instance();
        Device device;
    } installed;
    dir.write("hero.atlas", "parts.png\nsize: 8, 8\nblock\n  xy: 0, 0\n  size: 8, 8\n");
    dir.write("hero.json", R"({"bones": [{"name": "root"}],
        "slots": [{"name": "a", "bone": "root", "attachment": "block"}],
        "skins": {"default": {"a": {"block": {"width": 8, "height": 8}}}},
        "animations": {"idle": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 0}]}}},
                       "walk": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 9}]}}}}})");
    // Each row gives the frames and the state expected after two updates. The last rows cover an
    // animation the skeleton does not have, an unknown command and an empty command, which leave
    // the widget unchanged.
    const struct {
        const char* frames;
        const char* animation;  // playing after the frames, "" for none
        bool loop, flipX, flipY;
    } cases[] = {
        {R"(<SkeletonFrame cmd="play" param="idle 1"/>)", "idle", true, false, false},
        {R"(<SkeletonFrame cmd="play" param="idle"/>)", "idle", false, false, false},
        {R"(<SkeletonFrame cmd="play" param="walk/0"/><SkeletonFrame time="0.02" cmd="flip" param="1"/>)", "walk",
         false, true, false},
        {R"(<SkeletonFrame cmd="flip" param="0 1"/>)", "", false, false, true},
        {R"(<SkeletonFrame cmd="flip" param="1, 1"/><SkeletonFrame time="0.02" cmd="stop" param="idle"/>)", "",
         false, true, true},
        {R"(<SkeletonFrame cmd="play" param="nothing 1"/><SkeletonFrame time="0.02" cmd="dance" param="1 1"/>)", "",
         false, false, false},
        {R"(<SkeletonFrame cmd="" param="idle 1"/>)", "", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        SkeletonWidget* hero = SkeletonWidget::create(dir.file("hero.json"), dir.file("hero.atlas"), "hero");
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(hero->getAnimationState(), nullptr);
        hero->setOwned(true);
        panel->addChild(hero, 0, true);
        JAnimPlayer* p = player(anim("hero", c.frames));
        // The clock goes to 16 and then 32 ms, so the second update passes the frames at 20 ms.
        run({16, 16});
        // The entry is null when nothing plays on the track, so the checks below fall back to an
        // empty name and no loop.
        const spine::TrackEntry* entry = hero->getAnimationState()->getCurrent(0);
        EXPECT_EQ(entry && entry->animation ? entry->animation->name : std::string(), c.animation);
        EXPECT_EQ(entry && entry->loop, c.loop);
        EXPECT_EQ(hero->getFlipX(), c.flipX);
        EXPECT_EQ(hero->getFlipY(), c.flipY);
        // The flip has to reach the skeleton itself and not only the flags kept by the widget.
        EXPECT_EQ(hero->getSkeleton()->flipX, c.flipX);
        EXPECT_EQ(hero->getSkeleton()->flipY, c.flipY);

        // once until the animation restarts
        hero->clearTrack();
        // With the track cleared and the flips taken back, one more update shows whether a frame
        // acts a second time.
        hero->setFlip(false, false);
        run({16});
        EXPECT_EQ(hero->getAnimationState()->getCurrent(0), nullptr);
        EXPECT_FALSE(hero->getFlipX() || hero->getFlipY());
        p->play("a");
        // After the restart two updates are needed again to get past 20 ms, and the frames leave
        // the same state as in the first run.
        run({16, 16});
        entry = hero->getAnimationState()->getCurrent(0);
        EXPECT_EQ(entry && entry->animation ? entry->animation->name : std::string(), c.animation);
        EXPECT_EQ(hero->getFlipY(), c.flipY);
        // The player goes first because its target is bound to hero. Both have to be gone before
        // the next round adds another widget named "hero" to the same panel.
        page.removeChild(p);
        panel->removeChild(hero);
    }
    // a target that is no skeleton widget is left as it was
    player(anim("box", R"(<SkeletonFrame cmd="flip" param="1 1"/><SkeletonFrame time="0.02" cmd="play" param="idle"/>)"));
    // Both frames are reached, at 16 and 32 ms, so it is the kind of widget, a plain one, that
    // keeps them from doing anything.
    run({16, 16});
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->transform().getScale(), ofPoint(1, 1, 0));
}

TEST_F(KeyframeTest, PlayerReadsItsXml) {
    JAnimPlayer* p = player(
        "<AnimPlayer auto=\"b\" loop=\"1\" event=\"go\"><Image name=\"pic\"/>"
        "<Anim name=\"b\"><Target name=\"box\"><PositionFrame pos=\"1 1\"/><PositionFrame pos=\"2 2\"/></Target>"
        "<Bogus/><PositionFrame/></Anim>"
        "<Anim name=\"b\"><Target name=\"box\"/></Anim><Target/><Anim name=\"c\"/></AnimPlayer>");
    EXPECT_EQ(p->getAutoName(), "b");
    EXPECT_EQ(p->getEventName(), "go");
    EXPECT_TRUE(p->isLoop());
    ASSERT_NE(p->findAnim("b"), nullptr);
    // An animation without targets is kept and can be found by name.
    ASSERT_NE(p->findAnim("c"), nullptr);
    // The XML gives auto="b", so activation in player() has already made this animation current.
    EXPECT_EQ(p->getCurrent(), p->findAnim("b"));
    // the first animation of a name counts, and of two frames at one time the first
    ASSERT_EQ(p->findAnim("b")->getTargets().size(), 1u);
    const auto& frames = p->findAnim("b")->getTargets()[0]->getFrames();
    // Both frames leave out their time and so stand at 0. The unknown element and the frame placed
    // directly in the Anim add no targets.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(dynamic_cast<JPositionFrame*>(frames.begin()->second.get())->position, ofPoint(1, 1, 0));
    // widget children are still the widget's
    EXPECT_NE(p->findChild("pic", false), nullptr);
}

TEST_F(KeyframeTest, TriggerEventSelectsAndRestartsAnimations) {
    JAnimPlayer* p = player(
        "<AnimPlayer event=\"go\"><Anim name=\"left\"><Target name=\"box\"><PositionFrame pos=\"-5 0\"/>"
        "<PositionFrame time=\"1\" pos=\"-15 0\"/></Target></Anim>"
        "<Anim name=\"right\"><Target name=\"box\"><PositionFrame pos=\"5 0\"/></Target></Anim></AnimPlayer>");
    // Without an auto attribute, activation selects nothing, and the update that follows leaves
    // the box where it is.
    EXPECT_EQ(p->getCurrent(), nullptr);
    run({16});
    EXPECT_EQ(box->getPosition(), ofPoint(0, 0, 0));

    struct Step {
        std::string payload;
        float x;
        bool loop;
    } steps[] = {
        {"{\"name\":\"left\"}", -10, false},
        {"{\"name\":\"right\",\"loop\":true}", 5, true},
        {"{\"name\":\"left\",\"loop\":1}", -10, false},
        {"{\"name\":\"nothing\"}", -10, false},  // plays nothing: the box keeps its place
        {"{}", -10, false},
    };
    // The steps build on each other: each event finds the player as the one before left it. After
    // 500 ms "left" is half way from -5 to -15, at -10, and it gets there in the third step too
    // because the event restarts its clock at 0.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.payload);
        JEvent event("go", nullptr, s.payload);
        // The player acts on the event but does not consume it, so other listeners can still hear
        // it.
        EXPECT_FALSE(EventDispatcher::instance().dispatch(&event));
        run({250, 250});
        EXPECT_NEAR(box->getPosition().x, s.x, 1e-3);
        // The loop flag is set anew by each event. Only the JSON value true turns it on: the
        // number 1 and a missing entry both turn it off, even after a step that had it on.
        EXPECT_EQ(p->isLoop(), s.loop);
    }
    // An event without a name, like one with an unknown name, leaves no current animation.
    EXPECT_EQ(p->getCurrent(), nullptr);
    // an unloaded player no longer hears its event
    p->unload();
    // "right" is an animation the player knows, so a current animation that stays null shows that
    // the event did not arrive.
    JEvent later("go", nullptr, "{\"name\":\"right\"}");
    EventDispatcher::instance().dispatch(&later);
    EXPECT_EQ(p->getCurrent(), nullptr);
}

TEST_F(KeyframeTest, LoopRepeatsFromTheLastKeyframe) {
    Recorder recorder({"tick"});
    player(anim("box", "<EventFrame time=\"0\" id=\"tick\"/><PositionFrame time=\"0.1\" pos=\"10 0\"/>",
                "auto=\"a\" loop=\"1\""));
    run({16});
    EXPECT_EQ(recorder.heard.size(), 1u);
    run({100});  // reaches the end (100 ms) at its last step: applied, then back to 0
    // Going back to 0 does not fire the frame at 0 by itself; that happens at the next step.
    EXPECT_EQ(recorder.heard.size(), 1u);
    EXPECT_EQ(box->getPosition(), ofPoint(10, 0, 0));
    // A full round from 0 has steps at 33.3, 66.7 and 100 ms: the tick fires at the first, and the
    // last applies the end position and goes back to 0. Each further 100 ms therefore adds one
    // tick and leaves the box at 10.
    run({100});
    EXPECT_EQ(recorder.heard.size(), 2u);
    EXPECT_NEAR(box->getPosition().x, 10, 1e-3);
    run({100, 100});
    EXPECT_EQ(recorder.heard.size(), 4u);
}

TEST_F(KeyframeTest, WithoutLoopTheEndHolds) {
    Recorder recorder({"tick"});
    player(anim("box", "<EventFrame time=\"0\" id=\"tick\"/><PositionFrame time=\"0.1\" pos=\"10 0\"/>"));
    // The frames add up to 316 ms, far past the end at 100 ms, without a second tick.
    run({16, 100, 100, 100});
    EXPECT_EQ(recorder.heard.size(), 1u);
    EXPECT_EQ(box->getPosition(), ofPoint(10, 0, 0));
}

TEST_F(KeyframeTest, AListenerMayDeleteThePlayerFromAnEventFrame) {
    Recorder recorder({"bye"});
    JAnimPlayer* p = player(anim("box", "<EventFrame time=\"0\" id=\"bye\"/><PositionFrame time=\"0.05\" pos=\"3 3\"/>"));
    // The player has to leave the page before the unique_ptr takes it, or it would have two
    // owners. Its target was bound to the box at activation.
    p->detachFromParent();
    std::unique_ptr<JAnimPlayer> owner(p);
    // This destroys the player while its own update() is still on the call stack, so update() must
    // not touch its members once the event has been sent.
    recorder.action = [&] { owner.reset(); };
    double frame = 100;
    p->update(frame);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(recorder.heard.size(), 1u);
    // The position frame at 50 ms would be reached at 66.7 ms, the second step of this same
    // update. The box at its old place shows that the remaining steps were dropped.
    EXPECT_EQ(box->getPosition(), ofPoint(0, 0, 0));
}

TEST(JAnimPlayerBinding, TargetsBindToThePageTheApplicationShows) {
    registerAllClasses();
    TempDir dir;
    // The layout table and the page it names are looked up under the aspect folder "t" that is set
    // below, relative to the resource root.
    dir.write("aspect/t/layouts.xml", "<Layouts><Layout name=\"Stage\" xml=\"stage.xml\"/></Layouts>");
    dir.write("aspect/t/stage.xml", "<Layout><Widget name=\"set\"><Widget name=\"actor\"/></Widget></Layout>");
    Application app;
    app.setResourceRoot(dir.path());
    app.setAspectFolder("t");
    Application::setInstance(&app);
    app.loadLayouts("layouts.xml");
    app.changeLayout("Stage", "");
    double frame = 16;
    app.update(frame);
    Layout* stage = app.getCurrentLayout();
    ASSERT_NE(stage, nullptr);

    // the player stands in a tree of its own that has an "actor" too
    Widget overlay("overlay");
    // This widget shares its name with the actor on the stage. Binding to the tree the player
    // stands in, by the last name of the path, would move it instead.
    Widget* own = new Widget("actor");
    own->setOwned(true);
    overlay.addChild(own, 0, true);
    TiXmlDocument doc;
    ASSERT_TRUE(parseXmlText("<AnimPlayer auto=\"a\"><Anim name=\"a\"><Target name=\"set/actor\">"
                             "<PositionFrame pos=\"4 2\"/></Target></Anim></AnimPlayer>",
                             &doc));
    JAnimPlayer* player = new JAnimPlayer();
    player->loadXml("", doc.RootElement());
    player->setOwned(true);
    overlay.addChild(player, 0, true);
    player->activate();
    overlay.update(frame);
    Widget* actor = stage->findChild("actor", true);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(player->getCurrent()->getTargets()[0]->getWidget(), actor);
    EXPECT_EQ(actor->getPosition(), ofPoint(4, 2, 0));
    EXPECT_EQ(own->getPosition(), ofPoint(0, 0, 0));
    // The player goes while the stage it is bound to still exists. The application is a local
    // object, so the global pointer to it is cleared before it goes out of scope.
    overlay.removeAllChildren();
    Application::setInstance(nullptr);
}
