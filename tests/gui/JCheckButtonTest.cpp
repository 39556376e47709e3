// Check and radio buttons: the wait for the delegate's answer, accepting and refusing, the
// looks of the four states, buttons that never stick, and radio groups.
#include "gui/JCheckButton.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "title/TitleRegistry.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/JEvent.h"
#include "utils/XmlUtils.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

namespace {

// Keeps every request; answers at once when told to.
class Confirmer : public JCheckButtonDelegate {
public:
    // The completion is stored even when it is answered at once, so a test can call it again or
    // call it later. The request is counted before the answer, as the answer may change the
    // button.
    void confirmToggle(JCheckButton* button, const ToggleCompletion& completion) override {
        ++asked;
        pending = completion;
        if (answerAtOnce) completion(answer);
    }
    bool answerAtOnce = true;
    bool answer = true;
    int asked = 0;
    // Holds only the latest request. A test that needs an older completion has to copy it before
    // the next tap.
    ToggleCompletion pending;
};

// Set as the ordinary button delegate to prove that check buttons do not report their taps there.
class ClickCounter : public JButtonDelegate {
public:
    void buttonClicked(JButton*) override { ++clicks; }
    int clicks = 0;
};

class ChangeRecorder : public EventListener {
public:
    // Listening starts with construction, so only changes made after that point are recorded.
    ChangeRecorder() { EventDispatcher::instance().addListener(JRadioButton::kChangeEvent, this); }
    bool onEvent(Event* event) override {
        JEvent* e = dynamic_cast<JEvent*>(event);
        if (e) texts.push_back(e->document()->toJson());
        // Returning false leaves the event unconsumed, so the radio buttons of the group still
        // receive it.
        return false;
    }
    std::vector<std::string> texts;
};

// The children named "on" and "off" are the two looks. The button covers 0 to 100 by 0 to 40, so
// tap() hits its centre at (50, 20).
const char* const kCheckXml =
    "<CheckButton name=\"music\" x=\"0\" y=\"0\" width=\"100\" height=\"40\">"
    "  <Widget name=\"on\" width=\"100\" height=\"40\"/>"
    "  <Widget name=\"off\" width=\"100\" height=\"40\"/>"
    "</CheckButton>";

class CheckButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.reset(new Application());
        Application::setInstance(app.get());
    }
    void TearDown() override {
        // The global pointer is cleared before the application is destroyed, so nothing can reach
        // it half torn down.
        Application::setInstance(nullptr);
        app.reset();
    }

    template <class T>
    std::unique_ptr<T> load(const std::string& xml) {
        TiXmlDocument document;
        EXPECT_TRUE(parseXmlText(xml, &document));
        TiXmlElement* element = document.RootElement();
        std::unique_ptr<Widget> widget(createWidget(element->Value()));
        T* typed = dynamic_cast<T*>(widget.get());
        EXPECT_NE(typed, nullptr) << element->Value();
        if (!typed) return nullptr;
        // Given up only after the cast succeeded, so the object always has one owner on the
        // failing path and passes to the returned pointer otherwise.
        widget.release();
        typed->loadXml("base.xml", element);
        typed->prepare();
        return std::unique_ptr<T>(typed);
    }

    // The result of touchDown is ignored on purpose: a button that declines the touch still gets
    // the release, which must do nothing.
    static void tap(JCheckButton& b, const ofPoint& at = ofPoint(50, 20)) {
        b.touchDown(at);
        b.touchUp(at);
    }

    std::unique_ptr<Application> app;
    const ofPoint outside{300, 20};
};

TEST_F(CheckButtonTest, ATapWaitsForTheDelegateWhichAcceptsOrRefuses) {
    auto b = load<JCheckButton>(kCheckXml);
    Confirmer confirmer;
    ClickCounter clicks;
    b->setDelegate(&clicks);
    b->setCheckDelegate(&confirmer);
    ASSERT_EQ(b->getToggleState(), JCheckButton::kOff);
    EXPECT_TRUE(b->getOffWidget()->isVisible());
    EXPECT_FALSE(b->getOnWidget()->isVisible());

    // The confirmer answers inside the call, so the waiting state begins and ends within the tap
    // and only its result is visible here.
    tap(*b);
    EXPECT_EQ(b->getToggleState(), JCheckButton::kOn);
    EXPECT_TRUE(b->getOnWidget()->isVisible());
    EXPECT_FALSE(b->getOffWidget()->isVisible());

    // A refusal puts the button back to the state before the tap, here on.
    confirmer.answer = false;
    tap(*b);
    EXPECT_EQ(b->getToggleState(), JCheckButton::kOn);
    confirmer.answer = true;
    tap(*b);
    EXPECT_EQ(b->getToggleState(), JCheckButton::kOff);
    // The refused tap counts too: three taps, three requests.
    EXPECT_EQ(confirmer.asked, 3);
    EXPECT_EQ(clicks.clicks, 0);  // the push-button delegate never hears of a check button
}

TEST_F(CheckButtonTest, ALaterAnswerCountsOnceAndTheWaitIsShownHalfTransparent) {
    auto b = load<JCheckButton>(kCheckXml);
    Confirmer confirmer;
    confirmer.answerAtOnce = false;
    b->setCheckDelegate(&confirmer);
    tap(*b);
    EXPECT_EQ(b->getToggleState(), JCheckButton::kOffWaiting);
    EXPECT_NEAR(b->getOffWidget()->getAlpha(), 0.5f, 0.01f);
    EXPECT_FALSE(b->touchDown(ofPoint(50, 20)));  // waiting buttons take no touches

    // Copied because the next tap replaces the stored completion.
    const ToggleCompletion answer = confirmer.pending;
    answer(true);
    EXPECT_EQ(b->getToggleState(), JCheckButton::kOn);
    EXPECT_NEAR(b->getOnWidget()->getAlpha(), 1.0f, 0.01f);
    answer(true);  // a second call of the same completion is ignored
    EXPECT_EQ(b->getToggleState(), JCheckButton::kOn);

    // an answer arriving after the button died does nothing
    tap(*b);
    // This tap asks to switch off again, so the completion is still open when the button is
    // destroyed. The test passes if calling it then touches nothing.
    const ToggleCompletion late = confirmer.pending;
    b.reset();
    late(true);
}

TEST_F(CheckButtonTest, WithoutDelegateItStaysWaitingAndIgnoresTouches) {
    auto b = load<JCheckButton>(kCheckXml);
    // Nobody is there to answer, so the wait begun by the first tap does not end, and the second
    // tap finds a button that takes no touches.
    tap(*b);
    EXPECT_EQ(b->getToggleState(), JCheckButton::kOffWaiting);
    tap(*b);
    EXPECT_EQ(b->getToggleState(), JCheckButton::kOffWaiting);
    EXPECT_FALSE(b->isPressed());
}

TEST_F(CheckButtonTest, AWaitBegunWhileHeldEndsThePressWithoutAClick) {
    auto b = load<JCheckButton>(kCheckXml);
    Confirmer confirmer;
    b->setCheckDelegate(&confirmer);
    ASSERT_TRUE(b->touchDown(ofPoint(50, 20)));
    // The state is changed from code between touch down and release. The release still has to end
    // the press, but must not ask the delegate or leave the wait.
    b->setToggleState(JCheckButton::kOffWaiting);
    b->touchUp(ofPoint(50, 20));
    EXPECT_FALSE(b->isPressed());
    EXPECT_EQ(confirmer.asked, 0);
    EXPECT_EQ(b->getToggleState(), JCheckButton::kOffWaiting);
}

TEST_F(CheckButtonTest, AReleaseOutsideNeitherAsksNorSticks) {
    auto b = load<JCheckButton>(kCheckXml);
    Confirmer confirmer;
    b->setCheckDelegate(&confirmer);
    ASSERT_TRUE(b->touchDown(ofPoint(50, 20)));
    // The first half goes straight to a release outside. The second half moves out first, so the
    // press has already ended when the release comes.
    b->touchUp(outside);
    EXPECT_EQ(b->getToggleState(), JCheckButton::kOff);
    EXPECT_EQ(confirmer.asked, 0);
    // dragged out and released outside: the same
    ASSERT_TRUE(b->touchDown(ofPoint(50, 20)));
    b->touchMoved(outside);
    b->touchUp(outside);
    EXPECT_EQ(b->getToggleState(), JCheckButton::kOff);
    // and the button still works
    tap(*b);
    EXPECT_EQ(b->getToggleState(), JCheckButton::kOn);
}

TEST_F(CheckButtonTest, ReadOnlyButtonsNeverChangeOrClick) {
    // Both "1" and "true" switch the flag on, while "yes", tried last, does not.
    for (const char* value : {"1", "true"}) {
        auto b = load<JCheckButton>(std::string("<CheckButton width=\"100\" height=\"40\" read_only=\"") +
                                    value + "\"/>");
        Confirmer confirmer;
        b->setCheckDelegate(&confirmer);
        EXPECT_TRUE(b->isReadOnly()) << value;
        EXPECT_FALSE(b->touchDown(ofPoint(50, 20)));
        // Sent although the touch was declined, to show that a stray release does not toggle
        // either.
        b->touchUp(ofPoint(50, 20));
        EXPECT_EQ(b->getToggleState(), JCheckButton::kOff);
        EXPECT_EQ(confirmer.asked, 0);
    }
    auto other = load<JCheckButton>("<CheckButton width=\"100\" height=\"40\" read_only=\"yes\"/>");
    EXPECT_FALSE(other->isReadOnly());
}

TEST_F(CheckButtonTest, WithoutBothLooksTheStateChangesButIsNotShown) {
    auto b = load<JCheckButton>(
        "<CheckButton width=\"100\" height=\"40\"><Widget name=\"on\"/>"
        "<Widget name=\"box\"><Widget name=\"off\"/></Widget></CheckButton>");
    Confirmer confirmer;
    b->setCheckDelegate(&confirmer);
    EXPECT_EQ(b->getOffWidget(), nullptr);  // only direct children count
    Widget* on = b->getOnWidget();
    ASSERT_NE(on, nullptr);
    // With only one look found, the button must leave its visibility alone, so the value before
    // the tap is what counts and not a fixed one.
    const bool shownBefore = on->isVisible();
    tap(*b);
    EXPECT_EQ(b->getToggleState(), JCheckButton::kOn);
    EXPECT_EQ(on->isVisible(), shownBefore);
}

// A printf pattern with two places, first the name and then the group. The layout is the same for
// all, so the tests separate buttons by group alone.
const char* const kRadioXml =
    "<RadioButton name=\"%s\" layout=\"Options\" group=\"%s\" width=\"100\" height=\"40\">"
    "  <Widget name=\"on\"/><Widget name=\"off\"/>"
    "</RadioButton>";

std::string radioXml(const std::string& name, const std::string& group) {
    char buffer[512];
    // Text beyond 511 characters would be cut off, which the short names used here stay far below.
    std::snprintf(buffer, sizeof(buffer), kRadioXml, name.c_str(), group.c_str());
    return buffer;
}

TEST_F(CheckButtonTest, RadioButtonsOfAGroupAreExclusiveAndOthersAreLeftAlone) {
    auto a = load<JRadioButton>(radioXml("a", "lang"));
    auto b = load<JRadioButton>(radioXml("b", "lang"));
    auto other = load<JRadioButton>(radioXml("c", "sound"));
    EXPECT_EQ(a->getLayoutName(), "Options");
    EXPECT_EQ(a->getGroup(), "lang");
    Confirmer confirmer;
    for (JRadioButton* r : {a.get(), b.get(), other.get()}) r->setRadioDelegate(&confirmer);
    ChangeRecorder recorder;

    tap(*other);
    tap(*a);
    EXPECT_EQ(a->getToggleState(), JCheckButton::kOn);
    EXPECT_EQ(other->getToggleState(), JCheckButton::kOn);  // another group
    // One event for each button switched on: entry 0 is from "c" and entry 1 from "a", which is
    // the one read below.
    ASSERT_EQ(recorder.texts.size(), 2u);
    JsonDocument posted(recorder.texts[1]);
    EXPECT_EQ(posted.getMember("layout").asString(), "Options");
    EXPECT_EQ(posted.getMember("group").asString(), "lang");
    EXPECT_EQ(posted.getMember("state").asInt(), 0);
    EXPECT_EQ(posted.getMember("name").asString(), "a");

    // The event that "b" posts switches "a" off. That needs no request to the delegate and posts
    // no event of its own, so the total at the end is 3: c, a and b.
    tap(*b);
    EXPECT_EQ(b->getToggleState(), JCheckButton::kOn);
    EXPECT_EQ(a->getToggleState(), JCheckButton::kOff);
    EXPECT_TRUE(a->getOffWidget()->isVisible());

    // a button that is on ignores taps; a refused switch-on posts nothing
    tap(*b);
    EXPECT_EQ(b->getToggleState(), JCheckButton::kOn);
    confirmer.answer = false;
    tap(*a);
    EXPECT_EQ(a->getToggleState(), JCheckButton::kOff);
    EXPECT_EQ(b->getToggleState(), JCheckButton::kOn);
    EXPECT_EQ(recorder.texts.size(), 3u);
}

TEST_F(CheckButtonTest, ChangeEventsOfOtherLayoutsGroupsOrStatesChangeNothing) {
    auto a = load<JRadioButton>(radioXml("a", "lang"));
    a->setToggleState(JCheckButton::kOn);
    // Each of the first four texts misses in one point: the layout, the group, or a state that is
    // not 0 (3.5 truncates to 3). The last one cannot be parsed at all.
    const char* const texts[] = {
        "{\"layout\":\"Shop\",\"group\":\"lang\",\"state\":0}",
        "{\"layout\":\"Options\",\"group\":\"music\",\"state\":0}",
        "{\"layout\":\"Options\",\"group\":\"lang\",\"state\":2}",
        "{\"layout\":\"Options\",\"group\":\"lang\",\"state\":3.5}",
        "not json",
    };
    // Only its address is used, as a sender that is not the button, because a button ignores
    // events it sent itself.
    int sender = 0;
    for (const char* text : texts) {
        JEvent event(JRadioButton::kChangeEvent, &sender, text);
        EventDispatcher::instance().dispatch(&event);
        EXPECT_EQ(a->getToggleState(), JCheckButton::kOn) << text;
    }
    // its own event never switches it off, a truncated 0.7 does
    JEvent own(JRadioButton::kChangeEvent, a.get(), "{\"layout\":\"Options\",\"group\":\"lang\",\"state\":0}");
    EventDispatcher::instance().dispatch(&own);
    EXPECT_EQ(a->getToggleState(), JCheckButton::kOn);
    // 0.7 truncates to 0, so this counts as a matching change from another sender and switches the
    // button off.
    JEvent other(JRadioButton::kChangeEvent, &sender, "{\"layout\":\"Options\",\"group\":\"lang\",\"state\":0.7}");
    EventDispatcher::instance().dispatch(&other);
    EXPECT_EQ(a->getToggleState(), JCheckButton::kOff);
}

TEST_F(CheckButtonTest, ADelegateDeletingTheRadioButtonEndsTheToggleSafely) {
    auto a = load<JRadioButton>(radioXml("a", "lang"));
    struct Deleter : JCheckButtonDelegate {
        std::unique_ptr<JRadioButton>* owner = nullptr;
        void confirmToggle(JCheckButton*, const ToggleCompletion& completion) override {
            // Destroys the button while its own touchUp is still running, then answers through a
            // completion that outlived it. Neither the completion nor the rest of touchUp may use
            // the button after this.
            owner->reset();
            completion(true);
        }
    } deleter;
    deleter.owner = &a;
    a->setRadioDelegate(&deleter);
    a->touchDown(ofPoint(50, 20));
    a->touchUp(ofPoint(50, 20));
    // The pointer is empty only if the delegate really ran, so this also proves that the tap got
    // as far as the request.
    EXPECT_EQ(a, nullptr);
}

}  // namespace
