// Buttons without a drawing context: the click sequence and its order, press tracking, the
// pass-through of disabled buttons, hover, and the XML the button reads.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "app/Application.h"
#include "app/BaseSound.h"
#include "app/MessageLists.h"
#include "app/SoundFactory.h"
#include "app/SoundTable.h"
#include "core/CommandHandler.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/JEvent.h"
#include "effects/AnimationController.h"
#include "gui/JButton.h"
#include "gui/SelectableButton.h"
#include "gui/XmlDocumentCache.h"

namespace {

using Timeline = std::vector<std::string>;

// Every recorder notes, before its own entry, that the button's message has arrived in the
// message lists, so the timeline shows where the message step ran.
struct Recorder {
    Timeline timeline;
    // Latched so that "message" is entered once. Clearing the timeline does not reset it, so a
    // test that clicks more than once and wants the entry again must set it back to false itself.
    bool messageSeen = false;
    // runs after each entry (a test's callback that takes the button away)
    std::function<void(const std::string&)> after;
    // The message step calls no recorder, so its entry is found by polling: the first note() after
    // the message has landed in the list writes "message" and then its own entry. In a normal
    // click that is the delegate's note, which gives "event", "message", "delegate".
    void note(const std::string& what) {
        Application* app = Application::instance();
        // The check must not pop the message, since a test reads its text from the list
        // afterwards.
        if (!messageSeen && app && app->getMessageLists().hasMessages("DEMO_LIST")) {
            messageSeen = true;
            timeline.push_back("message");
        }
        timeline.push_back(what);
        // Runs last, when the entry is already in the timeline, because the callback may delete
        // the button or page whose click is still on the stack.
        if (after) {
            // a copy: the callback may clear `after` while it runs
            const std::function<void(const std::string&)> run = after;
            run(what);
        }
    }
};

// The recording classes reach the recorder through this global and use it unchecked, so they may
// run only between SetUp, which sets it, and the last line of TearDown, which clears it.
Recorder* g_recorder = nullptr;

// Plays nothing. play() and playChannel() both note "sound", so the timeline is the same whichever
// of the two the click goes through.
class RecordingSound : public Sound {
public:
    RecordingSound(const std::string& path, bool loop) : Sound(path, loop) {}
    void play() override { g_recorder->note("sound"); }
    void stop() override {}
    void setVolume(float) override {}
    ofSoundChannel playChannel(bool) override {
        g_recorder->note("sound");
        return 1;
    }
    void stopChannel(ofSoundChannel&) override {}
};

class RecordingSoundFactory : public SoundFactory {
public:
    Sound* createSound(const std::string& path, bool loop) override { return new RecordingSound(path, loop); }
};

// Stands for the "rec" handler named in kButtonXml. It notes the call and ignores the name and
// parameters, so the tests check when the command runs and not what it carries.
class RecordingHandler : public CommandHandler {
public:
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override {
        g_recorder->note("command");
        return true;
    }
};

// One class serves two listeners. The entry text given at construction tells them apart in the
// timeline.
class RecordingListener : public EventListener {
public:
    explicit RecordingListener(const std::string& entry) : entry(entry) {}
    bool onEvent(Event* event) override {
        g_recorder->note(entry);
        return true;  // consuming changes nothing for the button
    }
    std::string entry;
};

// "pressed" shows up only for a button that clicks on press, while "delegate" belongs to every
// completed click.
class RecordingDelegate : public JButtonDelegate {
public:
    void buttonPressed(JButton*) override { g_recorder->note("pressed"); }
    void buttonClicked(JButton*) override { g_recorder->note("delegate"); }
};

// Gives the click something to do at each step: a sound, a command, an event and a message. The
// frame covers x 10 to 110 and y 10 to 50, and the fixture's two test points are chosen against
// it. The &quot; entities decode to the text {"m":2}.
const char* const kButtonXml =
    "<Button name=\"ok\" x=\"10\" y=\"10\" width=\"100\" height=\"40\" sound=\"beep\">"
    "  <Click cmd=\"go\" handler=\"rec\"/>"
    "  <Event id=\"e_demo\">{\"n\":1}</Event>"
    "  <Message name=\"DEMO_LIST\" value=\"{&quot;m&quot;:2}\"/>"
    "</Button>";

// Each test gets a new Application, sound table and timeline. The handler, listeners and delegate
// are members, so they outlive the buttons the test bodies create.
class JButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_recorder = &recorder;
        clearXmlDocumentCache();
        // Set before the sound table is loaded below, so that the sounds it needs are made by the
        // recording factory and no audio file has to exist.
        setSoundFactory(new RecordingSoundFactory());
        app.reset(new Application());
        app->setResourceRoot(dir.path());
        app->setAspectFolder("800x600");
        // The recorder's message check goes through Application::instance(), so without this line
        // "message" would not be entered.
        Application::setInstance(app.get());
        // Defines the one sound of the table, "beep", which is the name that the button XML and
        // the sound override test refer to.
        dir.write("sounds.xml", "<Sounds><Sound name=\"beep\" preload=\"1\">beep.wav</Sound></Sounds>");
        app->getSoundTable()->load(dir.file("sounds.xml"));
        CommandHandler::registerHandler("rec", &handler);
        EventDispatcher::instance().addListener("e_demo", &eventListener);
        EventDispatcher::instance().addListener("e_user_interaction", &interactionListener);
    }
    // Undoes SetUp with the recorder pointer last, so anything that still notes an entry while the
    // application is torn down finds a valid recorder.
    void TearDown() override {
        CommandHandler::unregister("rec", &handler);
        app.reset();
        setSoundFactory(nullptr);
        clearXmlDocumentCache();
        g_recorder = nullptr;
    }

    // The parsed document lives only for this call, so the button has to take what it needs during
    // loadXml. A failed ASSERT_TRUE leaves just this helper: the calling test goes on with an
    // unloaded button and is still reported as failed.
    static void load(JButton& b, const std::string& text) {
        TiXmlDocument doc;
        doc.Parse(text.c_str());
        ASSERT_TRUE(doc.RootElement()) << text;
        b.loadXml("base.xml", doc.RootElement());
    }

    // a button loaded from kButtonXml and prepared, with the recording delegate
    std::unique_ptr<JButton> makeButton() {
        // The order is load, prepare, then delegate. The delegate belongs to the fixture, so the
        // returned button may point to it for the whole test.
        std::unique_ptr<JButton> b(new JButton());
        load(*b, kButtonXml);
        b->prepare();
        b->setDelegate(&delegate);
        return b;
    }

    Recorder recorder;
    TempDir dir;
    std::unique_ptr<Application> app;
    RecordingHandler handler;
    RecordingListener eventListener{"event"};
    RecordingListener interactionListener{"e_user_interaction"};
    RecordingDelegate delegate;
    // The centre of the kButtonXml frame: 10 + 100 / 2 = 60 and 10 + 40 / 2 = 30.
    const ofPoint inside{60, 30};
    // Same height as the inside point but right of the edge at 110, so only x puts it outside.
    const ofPoint outside{200, 30};
};

TEST_F(JButtonTest, PressAndReleaseRunTheClickStepsInTheirFixedOrder) {
    auto b = makeButton();
    ASSERT_TRUE(b->touchDown(inside));
    EXPECT_TRUE(b->isPressed());
    EXPECT_TRUE(recorder.timeline.empty());  // nothing clicks on the way down
    b->touchUp(inside);
    // "message" stands between "event" and "delegate" because the delegate's recorder is the first
    // one to run after the message was delivered.
    EXPECT_EQ(recorder.timeline,
              (Timeline{"sound", "command", "event", "message", "delegate", "e_user_interaction"}));
    EXPECT_FALSE(b->isPressed());
    // Shows that the message text arrives with its XML entities decoded.
    EXPECT_EQ(app->getMessageLists().pop("DEMO_LIST"), "{\"m\":2}");
}

// Covers three ways to lose a click: dragging out and back, releasing outside, and a cancelled
// touch. The timeline is never cleared in between, so each empty check also covers the parts
// before it.
TEST_F(JButtonTest, AReleaseAfterLeavingTheButtonDoesNotClick) {
    auto b = makeButton();
    ASSERT_TRUE(b->touchDown(inside));
    b->touchMoved(outside);
    EXPECT_FALSE(b->isPressed());
    b->touchMoved(inside);  // coming back does not press again
    EXPECT_FALSE(b->isPressed());
    b->touchUp(inside);
    EXPECT_TRUE(recorder.timeline.empty());

    ASSERT_TRUE(b->touchDown(inside));
    // No touchMoved comes first, so the release has to test its own position and cannot rely on an
    // earlier move having ended the press.
    b->touchUp(outside);
    EXPECT_TRUE(recorder.timeline.empty());

    ASSERT_TRUE(b->touchDown(inside));
    // The cancel comes at a point inside the button, so it is the cancel itself and not the
    // position that prevents the click.
    b->touchCancelled(inside);
    EXPECT_FALSE(b->isPressed());
    EXPECT_TRUE(recorder.timeline.empty());
}

TEST_F(JButtonTest, TouchesOnTheBorderOrOutsideAreDeclined) {
    auto b = makeButton();
    // With x 10 and width 100 the edges lie at 10 and 110, and both are exclusive. The y of 30 is
    // well inside, so x alone decides.
    EXPECT_FALSE(b->touchDown(ofPoint(10, 30)));  // left edge
    EXPECT_FALSE(b->touchDown(ofPoint(110, 30)));  // right edge
    EXPECT_FALSE(b->touchDown(outside));
    EXPECT_FALSE(b->isPressed());
}

TEST_F(JButtonTest, ADisabledButtonPassesTheTouchToWhatLiesBelow) {
    // Both buttons have the same frame, so only their order numbers, 1 and 2, decide which of them
    // is asked first.
    Widget page;
    page.setFrame(ofRectangle(0, 0, 400, 400));
    JButton* below = new JButton("below");
    JButton* above = new JButton("above");
    for (JButton* b : {below, above}) {
        b->setFrame(ofRectangle(10, 10, 100, 40));
        // Owned children are deleted by their parent, so the test has no delete for these two.
        b->setOwned(true);
    }
    page.addChild(below, 1, true);
    page.addChild(above, 2, true);
    above->setEnabled(false);
    EXPECT_FALSE(above->touchDown(inside));
    ASSERT_TRUE(page.touchDown(inside));
    // The captured child is the one that took the touch, which proves that the page went on to the
    // lower button after the upper one declined.
    EXPECT_EQ(page.getCaptured(), below);
    // Enabled while the lower button still holds the touch. The release ends that touch first, and
    // the next touch down then picks the upper button.
    above->setEnabled(true);
    page.touchUp(inside);
    ASSERT_TRUE(page.touchDown(inside));
    EXPECT_EQ(page.getCaptured(), above);
    page.touchUp(inside);
}

TEST_F(JButtonTest, ClickOnPressClicksOnceWhenTheTouchGoesDown) {
    auto b = makeButton();
    b->setClickOnPress(true);
    ASSERT_TRUE(b->touchDown(inside));
    // "pressed" comes first and the six usual steps follow, all within touchDown.
    EXPECT_EQ(recorder.timeline, (Timeline{"pressed", "sound", "command", "event", "message", "delegate",
                                           "e_user_interaction"}));
    // Emptied so that the check after the release sees only what the release adds.
    recorder.timeline.clear();
    b->touchUp(inside);
    EXPECT_TRUE(recorder.timeline.empty());  // the release only ends the press
    EXPECT_FALSE(b->isPressed());
}

// A step of the click (a command handler, a listener of its events, the delegate, a listener of
// "e_user_interaction") removes the button through its page's removeChild, or deletes the page
// that holds it: the click ends after that step and nothing touches the freed button or page
// (the address sanitizer build checks the "nothing").
TEST_F(JButtonTest, AClickThatRemovesItsButtonOrDeletesItsPageEndsAtThatStep) {
    // The full order of a click on release. "sound" is not tried as a removal point below, and
    // "message" cannot be one, since the recorder's callback is never called with that name.
    const Timeline steps{"sound", "command", "event", "message", "delegate", "e_user_interaction"};
    // Runs 18 rounds: 4 steps on release and 5 on press, each with the button removed and with the
    // page deleted.
    for (bool onPress : {false, true}) {
        for (const char* step : {"pressed", "command", "event", "delegate", "e_user_interaction"}) {
            if (!onPress && std::string(step) == "pressed") continue;  // only a click on press tells it
            for (bool deletePage : {false, true}) {
                SCOPED_TRACE(std::string(step) + (onPress ? " on press" : " on release") +
                             (deletePage ? ", page deleted" : ", button removed"));
                recorder.timeline.clear();
                // The flag and the list are both reset. A message left over from the round before
                // would otherwise be noticed at the first note, putting "message" at the front of
                // the timeline.
                recorder.messageSeen = false;
                app->getMessageLists().pop("DEMO_LIST");

                // On the heap because some rounds delete the page in the middle of a click. The
                // button is owned by it, so removing the child or deleting the page frees the
                // button too.
                Widget* page = new Widget("page");
                page->setFrame(ofRectangle(0, 0, 800, 600));
                JButton* button = new JButton();
                load(*button, kButtonXml);
                button->setOwned(true);
                page->addChild(button, 0, true);
                page->prepare();
                button->setDelegate(&delegate);
                button->setClickOnPress(onPress);
                // The watches turn false once their widget is gone, so the test can ask whether it
                // still lives without touching a pointer that may dangle.
                const Watch pageAlive = page->watch(), buttonAlive = button->watch();
                // Captures the locals of this round by reference, so it must not outlive the
                // round.
                recorder.after = [&](const std::string& what) {
                    if (what != step) return;
                    // Cleared before the removal so that it fires once. This is allowed because
                    // note() runs a copy of the callback, which keeps its captures alive.
                    recorder.after = nullptr;
                    if (deletePage)
                        delete page;
                    else
                        page->removeChild(button);
                };

                // With click on press the button or page is already gone when this returns, and
                // the touch must still be reported as taken.
                EXPECT_TRUE(page->touchDown(inside));
                // After a deletion during the press the page pointer dangles, so the release is
                // sent only to a living page. If just the button was removed, the page gets a
                // release that has no child to go to.
                if (pageAlive) page->touchUp(inside);

                Timeline expected;
                if (onPress) expected.push_back("pressed");
                // Copies steps until the removing one is the last entry. On press with "event"
                // this gives pressed, sound, command, event. With "pressed" the loop stops at once
                // and leaves that single entry.
                for (const std::string& entry : steps) {
                    if (!expected.empty() && expected.back() == step) break;
                    expected.push_back(entry);
                }
                EXPECT_EQ(recorder.timeline, expected);
                EXPECT_FALSE(buttonAlive);
                EXPECT_EQ(static_cast<bool>(pageAlive), !deletePage);
                if (pageAlive) {
                    EXPECT_TRUE(page->children().empty());
                    // The page must also forget the freed button as the holder of the touch, or
                    // the next touch would reach a dead pointer.
                    EXPECT_EQ(page->getCaptured(), nullptr);
                    // In these rounds only the button was removed, so the page is still the test's
                    // to delete.
                    delete page;
                }
                // Covers a round in which the step never came: the callback would otherwise keep
                // references to variables that are about to go out of scope.
                recorder.after = nullptr;
            }
        }
    }
}

// press() runs the same six steps as a click on release, without "pressed" because click on press
// is off. No release follows, so the button stays pressed.
TEST_F(JButtonTest, PressClicksWithoutATouchAndStaysPressed) {
    auto b = makeButton();
    b->press();
    EXPECT_TRUE(b->isPressed());
    EXPECT_EQ(recorder.timeline.size(), 6u);
}

TEST_F(JButtonTest, TheSoundOverrideReplacesTheClickSoundForGood) {
    auto b = makeButton();
    b->setClickSound("none");
    // The override takes the place of "none", and clearing it with an empty text brings nothing
    // back: the second click plays "beep" as well, hence the count of 2.
    b->setClickSoundOverride("beep");
    b->click();
    b->setClickSoundOverride("");
    b->click();
    EXPECT_EQ(b->getClickSound(), "beep");
    EXPECT_EQ(std::count(recorder.timeline.begin(), recorder.timeline.end(), "sound"), 2);

    recorder.timeline.clear();
    // Only the sound entries are counted afterwards, because the click still runs its other steps
    // when sounds are off.
    app->getSoundTable()->soundsEnabled = false;
    b->click();
    EXPECT_EQ(std::count(recorder.timeline.begin(), recorder.timeline.end(), "sound"), 0);
}

// The first button shows which entries are kept. The image attribute fills the state with the
// empty name, a State without a name or without an image is left out, and the leading slash of
// "/ui/s.png" is dropped. Nothing is prepared, so no picture file is needed.
TEST_F(JButtonTest, ReadsStatesAndPressedPictures) {
    JButton b;
    load(b,
         "<Button image=\"n.png\" pressed=\"p.png\">"
         "  <State image=\"x.png\"/>"
         "  <State name=\"disabled\"/>"
         "  <State name=\"selected\" image=\"/ui/s.png\"/>"
         "</Button>");
    EXPECT_TRUE(b.isPressedImageMode());
    EXPECT_EQ(b.getStateImagePaths(),
              (std::map<std::string, std::string>{{"", "n.png"}, {"pressed", "p.png"}, {"selected", "ui/s.png"}}));

    JButton both;
    load(both, "<Button pressed=\"p.png\"><State name=\"pressed\" image=\"q.png\"/></Button>");
    EXPECT_FALSE(both.isPressedImageMode());  // the State element wins
    EXPECT_EQ(both.getStateImagePaths().at("pressed"), "q.png");
}

TEST_F(JButtonTest, PressedPictureModeShowsAnOverlayOnlyDuringThePress) {
    JButton b;
    load(b, "<Button x=\"10\" y=\"10\" width=\"100\" height=\"40\" image=\"n.png\" pressed=\"p.png\"/>");
    b.prepare();
    ASSERT_TRUE(b.touchDown(inside));
    EXPECT_NE(b.getPressedOverlay(), nullptr);
    b.touchUp(inside);
    EXPECT_EQ(b.getPressedOverlay(), nullptr);
    // Pressed again so that an overlay exists for the state change to end. No release follows, so
    // the overlay can only have gone through setState.
    ASSERT_TRUE(b.touchDown(inside));
    b.setState("disabled");  // a state change ends the overlay
    EXPECT_EQ(b.getPressedOverlay(), nullptr);
    EXPECT_EQ(b.getState(), "disabled");
}

// A page's back button pressed by the back key (or held while its page goes) keeps its
// pressed look while the page leaves, and is unpressed, in the state it had, when the page is
// shown again.
TEST_F(JButtonTest, APressNoTouchEndedEndsWithThePageAndGivesTheStateBack) {
    struct Case {
        const char* how;
        const char* state;
    };
    // Both ways of pressing, each from the default state and from a named state with its own
    // picture, so a button that came back in the default state would fail half of the cases.
    const Case cases[] = {{"back key", ""}, {"back key", "close"}, {"touch", ""}, {"touch", "close"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " in state '" + c.state + "'");
        JButton b;
        load(b,
             "<Button x=\"10\" y=\"10\" width=\"100\" height=\"40\" image=\"n.png\" pressed=\"p.png\">"
             "  <State name=\"close\" image=\"c.png\"/>"
             "</Button>");
        b.prepare();
        // Set before the press, because this is the state the button has to return to.
        b.setState(c.state);
        if (std::string(c.how) == "touch")
            ASSERT_TRUE(b.touchDown(inside));
        else
            b.press();
        EXPECT_NE(b.getPressedOverlay(), nullptr) << "pressed while the page leaves";
        // unload() followed by prepare() stands for the page leaving and being shown again. No
        // touchUp is sent, so the press has to be ended by this pair alone.
        b.unload();
        b.prepare();
        EXPECT_EQ(b.getPressedOverlay(), nullptr);
        EXPECT_FALSE(b.isPressed());
        EXPECT_EQ(b.getState(), c.state);
        // and it presses again as before
        ASSERT_TRUE(b.touchDown(inside));
        // A second full press shows that nothing of the first one is left to block or keep the
        // overlay.
        EXPECT_NE(b.getPressedOverlay(), nullptr);
        b.touchUp(inside);
        EXPECT_EQ(b.getPressedOverlay(), nullptr);
    }
}

// Here the look comes from two child widgets named "normal" and "pressed" instead of pictures, and
// exactly one of them is visible at each point.
TEST_F(JButtonTest, StateWidgetsFollowThePress) {
    JButton b;
    load(b,
         "<Button x=\"10\" y=\"10\" width=\"100\" height=\"40\">"
         "  <Widget name=\"normal\"/><Widget name=\"pressed\"/>"
         "</Button>");
    b.prepare();
    Widget* normal = b.findChild("normal", false);
    Widget* pressed = b.findChild("pressed", false);
    ASSERT_TRUE(normal && pressed);
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(pressed->isVisible());
    ASSERT_TRUE(b.touchDown(inside));
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(pressed->isVisible());
    b.touchUp(inside);
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(pressed->isVisible());
}

// kButtonXml declares no effects, so both come from the button itself. The last check shows that
// the down effect is an ordinary child that can be found by name. The cast gives both sides of the
// comparison the same pointer type.
TEST_F(JButtonTest, EveryButtonGetsTwoPressEffects) {
    auto b = makeButton();
    EXPECT_NE(b->getDownEffect(), nullptr);
    EXPECT_NE(b->getUpEffect(), nullptr);
    EXPECT_EQ(b->findChild("button_down_effect", false), static_cast<Widget*>(b->getDownEffect()));
}

TEST_F(JButtonTest, PressEffectsScaleTheButtonWhileHeldAndAfterTheRelease) {
    JButton b;
    load(b,
         "<Button x=\"10\" y=\"10\" width=\"100\" height=\"40\">"
         "  <AnimController name=\"button_down_effect\" autoPlay=\"0\">"
         "    <EfxButtonScaleXY from_x=\"1\" from_y=\"1\" to_x=\"0.5\" to_y=\"0.8\" duration=\"0.1\"/>"
         "  </AnimController>"
         "  <AnimController name=\"button_up_effect\" autoPlay=\"0\">"
         "    <EfxButtonScaleXY from_x=\"0.5\" from_y=\"0.8\" to_x=\"1\" to_y=\"1\" duration=\"0.1\"/>"
         "  </AnimController>"
         "</Button>");
    b.prepare();
    b.activate();
    ASSERT_EQ(b.getDownEffect(), b.findChild("button_down_effect", false));  // its own, not the files'
    ASSERT_TRUE(b.touchDown(inside));
    EXPECT_TRUE(b.getDownEffect()->isPlaying());
    // Update times are in milliseconds and effect durations in seconds: 150 ms is past the 0.1 s
    // of the effect, so a single update reaches the end values exactly.
    double frame = 150;
    b.update(frame);
    EXPECT_FLOAT_EQ(b.getPressScale().x, 0.5f);
    EXPECT_FLOAT_EQ(b.getPressScale().y, 0.8f);
    EXPECT_EQ(b.transform().getScale(), ofPoint(1, 1, 0));  // the layout scale is untouched
    // The release stops the down effect and starts the up effect, which leads from 0.5 and 0.8
    // back to 1, so the button ends at its full size.
    b.touchUp(inside);
    EXPECT_FALSE(b.getDownEffect()->isPlaying());
    EXPECT_TRUE(b.getUpEffect()->isPlaying());
    b.update(frame);
    EXPECT_FLOAT_EQ(b.getPressScale().x, 1.0f);
    EXPECT_FLOAT_EQ(b.getPressScale().y, 1.0f);
}

TEST_F(JButtonTest, HoverLevelRisesAndFallsWithinItsRange) {
    auto b = makeButton();
    EXPECT_TRUE(b->mouseMoved(inside));
    // The button compares its hover with the application's last touch point during update, so this
    // point has to agree with the mouse move or the hover would end at once.
    app->setLastTouch(inside);
    double frame = 200;  // 0.2 s of 0.4 s
    b->update(frame);
    EXPECT_NEAR(b->getHoverLevel(), 0.5f, 1e-5);
    // Far longer than the rise takes, to show that the level stops at exactly 1.
    frame = 1e9;
    b->update(frame);
    EXPECT_EQ(b->getHoverLevel(), 1.0f);
    app->setLastTouch(outside);  // the pointer left without a mouse-moved call
    // Falling is slower than rising: 250 ms takes off half of the level, so a full fall lasts 0.5
    // s against 0.4 s for the rise.
    frame = 250;
    b->update(frame);
    EXPECT_FALSE(b->isHovered());
    EXPECT_NEAR(b->getHoverLevel(), 0.5f, 1e-5);
    frame = 1e9;
    b->update(frame);
    EXPECT_EQ(b->getHoverLevel(), 0.0f);
}

TEST_F(JButtonTest, SelectableButtonsHighlightOnlyTheLastHovered) {
    const char* xml =
        "<SelectableButton x=\"10\" y=\"10\" width=\"100\" height=\"40\">"
        "  <Properties><Property key=\"scalable\">1</Property></Properties>"
        "  <Widget name=\"select_effect\"/>"
        "</SelectableButton>";
    // The two buttons share no parent, so the highlight has to move from one to the other without
    // the help of a page.
    SelectableButton a, c;
    load(a, xml);
    load(c, xml);
    a.setName("a");
    c.setName("c");
    a.prepare();
    c.prepare();
    EXPECT_TRUE(a.mouseMoved(inside));
    EXPECT_TRUE(a.findChild("select_effect", true)->isVisible());
    EXPECT_FALSE(c.findChild("select_effect", true)->isVisible());
    // Hovering the second button is enough to take the highlight from the first, which gets no
    // mouse call of its own.
    EXPECT_TRUE(c.mouseMoved(inside));
    EXPECT_FALSE(a.findChild("select_effect", true)->isVisible());
    EXPECT_TRUE(c.findChild("select_effect", true)->isVisible());
}

}  // namespace

// Uses no fixture, so the child lists and delegates are shown to work without an Application being
// set up here.
TEST(WidgetButtons, CollectAndDelegateFollowChildOrder) {
    // children: button A, a plain widget holding button B, button C
    Widget root;
    JButton a, b, c;
    Widget middle;
    a.setName("A");
    b.setName("B");
    c.setName("C");
    root.addChild(&a, 1, true);
    root.addChild(&middle, 2, true);
    middle.addChild(&b, 1, true);
    root.addChild(&c, 3, true);

    std::vector<JButton*> flat;
    EXPECT_TRUE(root.collectButtons(flat, false));
    EXPECT_EQ(flat, (std::vector<JButton*>{&a, &c}));
    std::vector<JButton*> deep;
    EXPECT_TRUE(root.collectButtons(deep, true));
    // A level is finished before its children are entered, so the nested B comes after C although
    // its parent stands before C.
    EXPECT_EQ(deep, (std::vector<JButton*>{&a, &c, &b}));
    Widget empty;
    std::vector<JButton*> none;
    // The result tells whether a button was found.
    EXPECT_FALSE(empty.collectButtons(none, true));

    struct Delegate : JButtonDelegate {
        void buttonClicked(JButton*) override {}
    } delegate;
    // Without the deep flag only direct children get the delegate, so B inside the plain widget
    // keeps none until the second call.
    root.setButtonDelegate(&delegate, false);
    EXPECT_EQ(a.getDelegate(), &delegate);
    EXPECT_EQ(b.getDelegate(), nullptr);
    root.setButtonDelegate(&delegate, true);
    EXPECT_EQ(b.getDelegate(), &delegate);

    EXPECT_EQ(Widget::findImage(&root, "B", true), &b);  // a button is an image widget
    EXPECT_EQ(Widget::findImage(&root, "B", false), nullptr);
    EXPECT_EQ(Widget::findImage(nullptr, "B", true), nullptr);
    EXPECT_EQ(Widget::findLabel(&root, "B", true), nullptr);  // a button is no label
    // The children live on the stack and die before root, which was declared first, so the links
    // are cut while every widget is still alive.
    root.removeAllChildren();
    middle.removeAllChildren();
}
