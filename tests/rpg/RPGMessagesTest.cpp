// The floating messages and the hero's speech cloud: what a payload or a speaker shows, the
// one-deep waiting queue, the slide and the phases with their timing, nothing while the mini
// game is not live.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "RPGActorWorld.h"
#include "app/Localization.h"
#include "effects/EffectorWidgetMove.h"
#include "core/JEvent.h"
#include "gui/JImage.h"
#include "gui/Label.h"
#include "title/TitleRegistry.h"
#include "rpg/RPGMessageWidget.h"
#include "rpg/RPGSpeechCloud.h"
#include "rpg/RpgRegistry.h"
#include "utils/Utf8.h"

namespace {

using namespace rpg;

// A single bone scales from 0.2 to 1 and back, 0.3 s each way. That length sets the frame counts
// in the timing tests: at 100 ms a frame, three updates play an animation through.
const char* const kMessagesCloudSkeleton = R"({
  "bones": [{"name": "root"}],
  "slots": [{"name": "bubble", "bone": "root", "attachment": "bubble"}],
  "skins": {"default": {"bubble": {"bubble": {"width": 60, "height": 40}}}},
  "animations": {
    "appear": {"bones": {"root": {"scale": [{"time": 0, "x": 0.2, "y": 0.2}, {"time": 0.3, "x": 1, "y": 1}]}}},
    "disappear": {"bones": {"root": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.3, "x": 0.2, "y": 0.2}]}}}}
})";

// %CENTRED% is filled in by messages(). The slide covers 150 units in 0.2 s and time="1" holds the
// message for 1000 ms, so a whole message lasts 1.4 s.
const char* const kMessagesLayout =
    R"(<RPGMessageWidget x="100" y="50" width="300" height="80" time="1" duration="0.2")"
    R"( from_x="100" from_y="-100" to_x="100" to_y="50">)"
    R"(<Image name="icon_money"/><Image name="icon_exp"/><Image name="icon_gem"/>)"
    R"(<Text name="message" text=""/>%CENTRED%</RPGMessageWidget>)";

class RPGMessagesFixture : public rpgactors::ActorWorldTest {
protected:
    void SetUp() override {
        rpgactors::ActorWorldTest::SetUp();
        registerAllClasses();
        registerRpgClasses();
        dir.write("bubble.atlas", "bubble.png\nsize: 64, 64\nbubble\n  xy: 0, 0\n  size: 60, 40\n");
        dir.write("bubble.json", kMessagesCloudSkeleton);
        // Live by default: the widgets ignore events while this is 0, and a test that wants
        // silence sets it itself.
        game().live = 1;
    }
    void TearDown() override {
        // The widgets go while the world they were built in still stands, and the global
        // localisation pointer is cleared before the fixture's strings_ frees its object.
        widgets_.clear();
        Localization::setInstance(nullptr);
        rpgactors::ActorWorldTest::TearDown();
    }
    template <class W>
    W& messagesLayout(const std::string& xml) {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        TiXmlElement* root = document.RootElement();
        Widget* widget = createWidget(root->Value());
        // Ownership passes to widgets_ at once. The returned reference holds until TearDown, even
        // as the vector grows, because the vector moves pointers and not widgets.
        widgets_.emplace_back(widget);
        widget->loadXml("", root);
        widget->prepare();
        W* typed = dynamic_cast<W*>(widget);
        EXPECT_NE(typed, nullptr) << xml;
        return *typed;
    }
    RPGMessageWidget& messages(bool centred = true) {
        std::string xml = kMessagesLayout;
        // 9 is the length of %CENTRED%. Passing false cuts the placeholder out, which leaves a
        // layout with no centred label.
        xml.replace(xml.find("%CENTRED%"), 9, centred ? R"(<Text name="centered_message" text=""/>)" : "");
        return messagesLayout<RPGMessageWidget>(xml);
    }
    RPGSpeechCloud& cloud(const char* time) {
        std::string xml = "<RPGSpeechCloud";
        if (time) xml += std::string(" time=\"") + time + "\"";
        // The label starts as "-", so reading back an empty text proves that the cloud wrote it.
        xml += R"(><Text name="text" text="-"/></RPGSpeechCloud>)";
        auto& widget = messagesLayout<RPGSpeechCloud>(xml);
        widget.load(dir.file("bubble.atlas"), dir.file("bubble.json"));
        return widget;
    }
    void useEnglish() {
        strings_.reset(new Localization(std::string(QZ_SOURCE_DIR) + "/data/localization", "EN"));
        strings_->setLanguage("EN", characters_);
        Localization::setInstance(strings_.get());
    }
    // The event lives on the stack and the tests look at the widget right after this call, so the
    // handlers have to run inside dispatch.
    static void showMessage(const std::string& json) {
        JEvent event("e_rpg_show_message", nullptr, json);
        EventDispatcher::instance().dispatch(&event);
    }
    static void speak(const std::string& speaker) {
        EventDispatcher::instance().post("e_rpg_player_speech", nullptr, &speaker);
    }
    static void messagesFrame(Widget& widget, double ms) {
        double elapsed = ms;
        widget.update(elapsed);
    }
    static bool shown(Widget& parent, const char* name) {
        Widget* child = parent.findChild(name, true);
        return child && child->isVisible();
    }
    // Frames of 50 ms until the message widget is idle again (at most 10 s).
    static void messagesUntilIdle(RPGMessageWidget& widget) {
        // A message from messages() needs about 28 of these frames: 4 in, 20 held, 4 out. The
        // limit only keeps a stuck widget from looping without end; the caller's next assertion
        // has to notice it.
        for (int i = 0; i < 200 && widget.getState() != RPGMessageWidget::kIdle; ++i) messagesFrame(widget, 50);
    }
    static std::string cloudText(RPGSpeechCloud& widget) {
        return Widget::findLabel(&widget, "text", false)->getText();
    }

    std::vector<std::unique_ptr<Widget>> widgets_;
    std::unique_ptr<Localization> strings_;
    utf8::CharacterSet characters_;
};

TEST_F(RPGMessagesFixture, APayloadGivesItsTextIconAndLabel) {
    useEnglish();
    // The rules behind the table: money needs a value other than 0, experience takes a missing
    // value as 0, a plus sign is added unless the number is negative, and fractions are cut off,
    // so 2.9 becomes +2. A missing type counts as default, while an unknown type is dropped even
    // when it has a message.
    struct Case {
        const char* payload;
        const char* text;  // null: nothing shown
        const char* label;
        const char* icon;  // the one icon shown, null: none
    } cases[] = {
        {R"({"type": "money", "value": 25})", "+25!", "message", "icon_money"},
        {R"({"type": "money", "value": 25, "currency": "gold"})", "+25!", "message", "icon_money"},
        {R"({"type": "money", "value": 7, "currency": "mana"})", "+7!", "message", "icon_gem"},
        {R"({"type": "money", "value": -40})", "-40!", "message", "icon_money"},
        {R"({"type": "money", "value": 0})", nullptr, nullptr, nullptr},
        {R"({"type": "money"})", nullptr, nullptr, nullptr},
        {R"({"type": "experience", "value": -5})", "-5!", "message", "icon_exp"},
        {R"({"type": "experience", "value": 2.9})", "+2!", "message", "icon_exp"},
        {R"({"type": "experience"})", "+0!", "message", "icon_exp"},
        {R"({"type": "levelup"})", "Level up!", "centered_message", nullptr},
        {R"({"type": "default", "message": "Hello"})", "Hello", "centered_message", nullptr},
        {R"({"message": "Hi"})", "Hi", "centered_message", nullptr},
        {R"({"type": "default"})", nullptr, nullptr, nullptr},
        {R"({"type": "quest", "value": 3, "message": "x"})", nullptr, nullptr, nullptr},
        {"not json", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        RPGMessageWidget& widget = messages();
        showMessage(c.payload);
        if (!c.text) {
            EXPECT_EQ(widget.getState(), RPGMessageWidget::kIdle) << c.payload;
            EXPECT_FALSE(widget.isVisible()) << c.payload;
            EXPECT_TRUE(widget.getPending().empty()) << c.payload;
            continue;
        }
        EXPECT_EQ(widget.getState(), RPGMessageWidget::kSlidingIn) << c.payload;
        EXPECT_TRUE(widget.isVisible()) << c.payload;
        Label* label = widget.getCurrentLabel();
        ASSERT_NE(label, nullptr) << c.payload;
        EXPECT_EQ(label->getName(), c.label) << c.payload;
        EXPECT_EQ(label->getText(), c.text) << c.payload;
        EXPECT_TRUE(label->isVisible()) << c.payload;
        // All three icons are compared, so a second one showing by mistake fails too. The null
        // test comes first because a std::string must not be built from a null pointer.
        for (const char* icon : {"icon_money", "icon_exp", "icon_gem"})
            EXPECT_EQ(shown(widget, icon), c.icon && std::string(c.icon) == icon) << c.payload << " " << icon;
    }
}

TEST_F(RPGMessagesFixture, WithoutACentredLabelLevelUpsAndTextsUseTheMessageWithoutIcons) {
    RPGMessageWidget& widget = messages(false);
    // Shows the money icon once and lets the message finish, so the loop checks that icons are
    // hidden again and not merely that they never appeared.
    showMessage(R"({"type": "money", "value": 3})");
    messagesUntilIdle(widget);
    for (const char* payload : {R"({"type": "levelup"})", R"({"message": "Hi"})"}) {
        showMessage(payload);
        ASSERT_NE(widget.getCurrentLabel(), nullptr) << payload;
        EXPECT_EQ(widget.getCurrentLabel()->getName(), "message") << payload;
        for (const char* icon : {"icon_money", "icon_exp", "icon_gem"}) EXPECT_FALSE(shown(widget, icon)) << payload;
        // A message sent before the widget is idle would wait in the queue, and the next round
        // would read the old label.
        messagesUntilIdle(widget);
    }
    // without a localisation the key stands in
    showMessage(R"({"type": "levelup"})");
    EXPECT_EQ(widget.getCurrentLabel()->getText(), "RPG_LEVELUP");
}

TEST_F(RPGMessagesFixture, AMessageSlidesInHoldsAndSlidesOut) {
    struct Case {
        // Seconds in the layout, milliseconds in holdMs; null leaves the attribute out, which
        // holds for 0 ms just as "0" does.
        const char* time;
        double holdMs;
    } cases[] = {{"1", 1000}, {"0", 0}, {nullptr, 0}, {"0.25", 250}};
    for (const Case& c : cases) {
        std::string xml = R"(<RPGMessageWidget duration="0.2" from_x="0" from_y="-100" to_x="0" to_y="50")";
        if (c.time) xml += std::string(" time=\"") + c.time + "\"";
        xml += R"(><Text name="message"/></RPGMessageWidget>)";
        auto& widget = messagesLayout<RPGMessageWidget>(xml);
        EXPECT_DOUBLE_EQ(widget.getHoldTime(), c.holdMs);
        showMessage(R"({"type": "money", "value": 5})");
        // An update of 0 ms places the widget at its start without moving it.
        messagesFrame(widget, 0);
        EXPECT_FLOAT_EQ(widget.getPosition().y, -100) << "starts above";
        messagesFrame(widget, 100);
        // Halfway through the 200 ms from -100 to 50: -100 + 0.5 * 150 = -25.
        EXPECT_FLOAT_EQ(widget.getPosition().y, -25);
        messagesFrame(widget, 100);
        EXPECT_EQ(widget.getState(), RPGMessageWidget::kHolding) << c.holdMs;
        EXPECT_FLOAT_EQ(widget.getPosition().y, 50);
        double held = 0;
        while (widget.getState() == RPGMessageWidget::kHolding && held < 5000) {
            messagesFrame(widget, 50);
            held += 50;
        }
        // Holding is left at the end of an update, so even 0 ms takes one frame of 50; 250 ms
        // takes five frames and 1000 ms twenty.
        EXPECT_DOUBLE_EQ(held, std::max(50.0, c.holdMs)) << "the first frame of holding counts";
        EXPECT_EQ(widget.getState(), RPGMessageWidget::kSlidingOut);
        EXPECT_FLOAT_EQ(widget.getPosition().y, 50);
        messagesFrame(widget, 200);
        EXPECT_EQ(widget.getState(), RPGMessageWidget::kIdle);
        EXPECT_FLOAT_EQ(widget.getPosition().y, -100) << "back above";
        EXPECT_FALSE(widget.isVisible());
        EXPECT_EQ(widget.getCurrentLabel(), nullptr);
        // the next message slides in again from above, even right after a slide out
        showMessage(R"({"type": "money", "value": 6})");
        messagesFrame(widget, 100);
        EXPECT_FLOAT_EQ(widget.getPosition().y, -25) << c.holdMs;
    }
}

TEST_F(RPGMessagesFixture, OnlyTheLastOfSeveralWaitingMessagesFollows) {
    RPGMessageWidget& widget = messages();
    showMessage(R"({"type": "money", "value": 1})");
    messagesFrame(widget, 50);
    // All three arrive while the first is still sliding in. Each takes the place of the one
    // waiting, and the text is already formatted while it waits.
    for (int value : {2, 3, 4}) showMessage(R"({"type": "money", "value": )" + std::to_string(value) + "}");
    ASSERT_EQ(widget.getPending().size(), 1u);
    EXPECT_EQ(widget.getPending().front().text, "+4!");
    EXPECT_EQ(widget.getCurrentLabel()->getText(), "+1!");
    messagesUntilIdle(widget);
    // The widget passes through idle between two messages, which is where the helper stops; the
    // next update fetches the waiting one.
    messagesFrame(widget, 16);
    EXPECT_EQ(widget.getState(), RPGMessageWidget::kSlidingIn);
    EXPECT_EQ(widget.getCurrentLabel()->getText(), "+4!");
    EXPECT_TRUE(widget.getPending().empty());
}

TEST_F(RPGMessagesFixture, NothingIsShownOrKeptWhileTheGameIsNotLive) {
    RPGMessageWidget& widget = messages();
    RPGSpeechCloud& bubble = cloud("2.5");
    game().live = 0;
    showMessage(R"({"type": "money", "value": 9})");
    speak("hero");
    // Back to live before any frame runs: a message kept during the silent time would now come up
    // within this second of updates.
    game().live = 1;
    for (int i = 0; i < 20; ++i) {
        messagesFrame(widget, 50);
        messagesFrame(bubble, 50);
    }
    EXPECT_EQ(widget.getState(), RPGMessageWidget::kIdle);
    EXPECT_FALSE(widget.isVisible());
    EXPECT_EQ(bubble.getPhase(), RPGSpeechCloud::kHidden);
    EXPECT_FALSE(bubble.isVisible());

    // deactivated, both leave the bus
    widget.deactivate();
    bubble.deactivate();
    showMessage(R"({"type": "money", "value": 9})");
    speak("hero");
    EXPECT_EQ(widget.getState(), RPGMessageWidget::kIdle);
    EXPECT_EQ(bubble.getPhase(), RPGSpeechCloud::kHidden);
}

TEST_F(RPGMessagesFixture, ALineStaysForItsTimeCountedFromTheEndOfAppear) {
    RPGSpeechCloud& bubble = cloud("2.5");
    EXPECT_DOUBLE_EQ(bubble.getShowTime(), 2500);
    EXPECT_FALSE(bubble.isVisible());
    speak("hero");
    EXPECT_EQ(bubble.getPhase(), RPGSpeechCloud::kAppearing);
    EXPECT_TRUE(bubble.isVisible());
    Label* text = Widget::findLabel(&bubble, "text", false);
    // the line shows with the bubble from its first frame, growing with it (an empty bubble
    // was drawn until "appear" ended)
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(cloudText(bubble), "RPG_SPEECH_HERO");
    int frames = 0;
    // Starts below the first scale of 0.2; from then on a frame may equal the one before or be
    // larger, but not smaller.
    float grown = 0;
    while (bubble.getPhase() == RPGSpeechCloud::kAppearing && frames < 100) {
        EXPECT_TRUE(text->isVisible()) << "frame " << frames;
        EXPECT_FLOAT_EQ(text->transform().getScale().x, bubble.bubbleScale()) << "frame " << frames;
        EXPECT_GE(bubble.bubbleScale(), grown) << "frame " << frames;
        grown = bubble.bubbleScale();
        messagesFrame(bubble, 100);
        ++frames;
    }
    EXPECT_EQ(frames, 4) << "0.3 s of appear, seen ended at the fourth update";
    EXPECT_EQ(bubble.getPhase(), RPGSpeechCloud::kShowing);
    EXPECT_DOUBLE_EQ(bubble.getElapsed(), 100) << "that update's time counts";
    EXPECT_TRUE(text->isVisible());
    EXPECT_FLOAT_EQ(text->transform().getScale().x, 1) << "at its own size once the bubble has appeared";
    // 100 ms are already counted, so 23 more updates reach 2400 and the one after them reaches
    // 2500, the show time.
    for (int i = 0; i < 23; ++i) messagesFrame(bubble, 100);
    EXPECT_EQ(bubble.getPhase(), RPGSpeechCloud::kShowing) << "2400 ms";
    messagesFrame(bubble, 100);
    EXPECT_EQ(bubble.getPhase(), RPGSpeechCloud::kDisappearing) << "2500 ms";
    // The line vanishes as soon as the bubble begins to shrink, unlike at the start, where both
    // grow together.
    EXPECT_FALSE(text->isVisible());
    // Four updates again: three for the 0.3 s and one that sees the end.
    for (int i = 0; i < 4; ++i) messagesFrame(bubble, 100);
    EXPECT_EQ(bubble.getPhase(), RPGSpeechCloud::kHidden);
    EXPECT_FALSE(bubble.isVisible());
}

TEST_F(RPGMessagesFixture, WithoutATimeTheLineIsNeverSeen) {
    RPGSpeechCloud& bubble = cloud(nullptr);
    Label* text = Widget::findLabel(&bubble, "text", false);
    speak("hero");
    bool seen = false;
    std::set<int> phases;
    // Two seconds cover both 0.3 s animations. The phase is sampled after every update, so a
    // showing phase that lasted to the end of even one update would be caught.
    for (int i = 0; i < 20; ++i) {
        messagesFrame(bubble, 100);
        phases.insert(bubble.getPhase());
        seen = seen || text->isVisible();
    }
    EXPECT_FALSE(seen);
    EXPECT_EQ(phases.count(RPGSpeechCloud::kShowing), 0u);
    EXPECT_EQ(bubble.getPhase(), RPGSpeechCloud::kHidden);
}

TEST_F(RPGMessagesFixture, TheLastSpeakerOfOneShowingFollowsAndOthersSayNothing) {
    RPGSpeechCloud& bubble = cloud("0.5");
    // The cloud is taken up even though there is nothing to say, so the speakers after this one
    // have to wait.
    speak("tavern");
    EXPECT_EQ(cloudText(bubble), "") << "an unknown speaker has no line";
    for (const char* speaker : {"enemy", "chest", "hero"}) speak(speaker);
    ASSERT_EQ(bubble.getPending().size(), 1u);
    // The queue keeps the speaker's name, not a line; the text is set when the turn comes.
    EXPECT_EQ(bubble.getPending().front(), "hero");
    EXPECT_EQ(cloudText(bubble), "");
    int frames = 0;
    while (cloudText(bubble).empty() && frames++ < 100) messagesFrame(bubble, 100);
    EXPECT_EQ(cloudText(bubble), "RPG_SPEECH_HERO") << "the prefix without a localisation";
    EXPECT_EQ(bubble.getPhase(), RPGSpeechCloud::kAppearing);
    EXPECT_TRUE(bubble.getPending().empty());
}

TEST_F(RPGMessagesFixture, EachSpeakerDrawsFromItsOwnLines) {
    struct Case {
        const char* speaker;
        const char* prefix;
    } cases[] = {{"enemy", "RPG_SPEECH0"}, {"chest", "RPG_SPEECH_GOLD"}, {"hero", "RPG_SPEECH_HERO"}, {"", nullptr}};
    for (const Case& c : cases)
        EXPECT_EQ(RPGSpeechCloud::lineFor(c.speaker), c.prefix ? c.prefix : "") << c.speaker;
    useEnglish();
    for (const Case& c : cases) {
        if (!c.prefix) {
            EXPECT_EQ(RPGSpeechCloud::lineFor(c.speaker), "");
            continue;
        }
        std::set<std::string> lines;
        for (int n = 1; n <= 9; ++n) {
            // "RPG_SPEECH0" already ends in the zero, so 1 makes RPG_SPEECH01, while the other
            // prefixes need one added, as in RPG_SPEECH_GOLD01.
            const std::string key = std::string(c.prefix) + (std::string(c.prefix) == "RPG_SPEECH0" ? "" : "0") + std::to_string(n);
            // getString hands back the key itself when it has no entry; that is how gaps among the
            // nine numbers are left out.
            const std::string line = strings_->getString(key);
            // a chest that pays never says the purse is too light (the shops' line)
            if (line != key && key != "RPG_SPEECH_GOLD02") lines.insert(line);
        }
        ASSERT_GE(lines.size(), 3u) << c.speaker;
        std::set<std::string> said;
        // 60 draws are many against at most nine lines, so each can be expected to turn up at
        // least once.
        for (int i = 0; i < 60; ++i) {
            const std::string line = RPGSpeechCloud::lineFor(c.speaker);
            EXPECT_EQ(lines.count(line), 1u) << c.speaker << ": " << line;
            said.insert(line);
        }
        EXPECT_EQ(said, lines) << c.speaker << ": each of its lines comes";
    }
}

}  // namespace
