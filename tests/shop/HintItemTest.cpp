// The hint item of the toolbar: the amount, the use or buy buttons, the recharge timer and bar,
// the advertisement offer, and the events its buttons post.
#include "shop/HintItem.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "DemoTexts.h"
#include "GameWorld.h"
#include "app/Localization.h"
#include "game/AdHintListener.h"
#include "game/HintDialog.h"
#include "gui/JButton.h"
#include "gui/Label.h"
#include "gui/ProgressBarWidget.h"
#include "title/TitleRegistry.h"
#include "utils/Utf8.h"
#include "utils/XmlUtils.h"

namespace {

// Shared by the tests of this file, since the clock is handed over as a plain function without
// state. A test moves time by changing this value, and SetUp puts it back, so one test's steps
// never reach the next.
int64_t gHintItemNow = 1700000000;
int64_t hintItemClock() { return gHintItemNow; }

// (caption: the text key of the caption under the amount, none when null)
std::string hintItemXml(const char* name, const char* commodity, const char* caption = nullptr) {
    // The name goes in twice: as the item's own and as the tail of the advertisement panel's, so
    // item "1" owns "hint_for_ad_1". The arguments are pasted in unescaped and must hold no quote
    // or markup. The timer's colour ffffcc00 is the one the tests pass to formatDuration, and both
    // must change together.
    return std::string("<HintItem name='") + name + "' commodity='" + commodity +
           "' desc='HINT_DESC' width='64' height='64'>"
           "<Button name='use'/><Button name='use_d'/><Button name='buy'/>"
           "<Text name='desc'/><Text name='remain'/><Text name='timer' color='ffffcc00'/><Text name='text'" +
           (caption ? std::string(" text='") + caption + "'" : std::string()) + "/>"
           "<Widget name='use_disable'/><Widget name='border_enable'/><Widget name='border_disable'/>"
           "<ProgressBarWidget name='bar' width='64' height='8'/>"
           "<Widget name='hint_for_ad_" + name + "'><Button name='ad_button'/></Widget>"
           "</HintItem>";
}

// Answers every advertisement question with a record of the kind given (or a plain text).
class HintItemAdAnswer : public EventListener {
public:
    explicit HintItemAdAnswer(bool typed) : typed_(typed) {
        EventDispatcher::instance().addListener("EVENT_AD_PRESENCE_REQUEST", this);
    }
    // Tests keep this listener in an inner block while the dispatcher lives on, so it has to leave
    // before its memory goes.
    ~HintItemAdAnswer() override { stopListening(); }
    bool onEvent(Event* event) override {
        AdPresence* asked = event->record<AdPresence>();
        // Only a question that carries a typed AdPresence record is counted and answered.
        if (!asked) return false;
        ++questions;
        if (typed_) {
            // An answer about another item, "9", comes first and says no. The item under test has
            // to pass over it and still take the second answer, which bears its own name.
            AdPresence other{"9", false};
            EventDispatcher::instance().post("EVENT_AD_PRESENCE_RESPONSE", nullptr, eventRecord(&other));
            AdPresence answer{asked->name, true};
            EventDispatcher::instance().post("EVENT_AD_PRESENCE_RESPONSE", nullptr, eventRecord(&answer));
        } else {
            // The right name, but sent as text instead of a record, so that only the type of the
            // answer is wrong.
            const std::string text = asked->name;
            EventDispatcher::instance().post("EVENT_AD_PRESENCE_RESPONSE", nullptr, &text);
        }
        return false;
    }
    int questions = 0;

private:
    bool typed_;
};

// What the item's buttons post.
class HintItemPosts : public EventListener {
public:
    HintItemPosts() {
        for (const char* name : {"event_artifact_use_hint", "event_artifact_need_buy_hint", "event_ad_hint_clicked"})
            EventDispatcher::instance().addListener(name, this);
    }
    ~HintItemPosts() override { stopListening(); }
    bool onEvent(Event* event) override {
        // Name and text are copied, so a test can read them after the event is gone. Sender and
        // object stay bare pointers, which the tests only compare and never follow.
        Post post;
        post.name = event->name();
        post.sender = event->sender();
        // Events without a text give null here, and the post's text then stays empty.
        if (const std::string* text = event->text()) post.text = *text;
        post.object = event->object();
        posts.push_back(post);
        return false;
    }
    struct Post {
        std::string name, text;
        void* sender = nullptr;
        im::FactoryObject* object = nullptr;
    };
    std::vector<Post> posts;
};

// Gives each test a fresh world with three hint commodities and a clock it can move. A test first
// writes its amounts and times to the config, then calls make() and prepare(), because the item
// reads them when it is prepared.
class HintItemTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        registerAllClasses();
        gHintItemNow = 1700000000;
        setUpWorld(&hintItemClock);
        // The listener is a singleton that outlives a test, so its settings are cleared both
        // before and after, or one test's advertisement settings would show in the next.
        AdHintListener::instance().clearSettings();
        registry.loadText("<Commodities><Commodity name='hint1'/><Commodity name='hint2'/><Commodity name='hint3'/>"
                          "</Commodities>",
                          "test");
    }
    void TearDown() override {
        // The widgets go first, while the world they were prepared in still stands; the base class
        // takes that down last.
        items.clear();
        AdHintListener::instance().clearSettings();
        GameWorldTest::TearDown();
    }
    // Builds the item by its class name, as a factory product, and loads it from the XML without
    // preparing it. The fixture owns the widget, so the returned pointer holds until TearDown.
    // Null means the factory gave no HintItem.
    HintItem* make(const char* name, const char* commodity, const char* caption = nullptr) {
        TiXmlDocument document;
        EXPECT_TRUE(parseXmlText(hintItemXml(name, commodity, caption), &document));
        std::unique_ptr<Widget> widget(createWidget("HintItem"));
        HintItem* item = dynamic_cast<HintItem*>(widget.get());
        if (!item) return nullptr;
        item->loadXml("", document.RootElement());
        items.push_back(std::move(widget));
        return item;
    }
    // Also false when there is no child of that name, so a misspelt name passes an EXPECT_FALSE
    // unnoticed.
    static bool shown(HintItem* item, const char* name) {
        Widget* w = item->findChild(name, true);
        return w && w->isVisible();
    }
    Config& config() { return *app.getConfig(); }

    std::vector<std::unique_ptr<Widget>> items;
};

TEST_F(HintItemTest, TheItemShowsTheAmountTheRechargeAndTheBorders) {
    struct Case {
        const char* what;
        const char* commodity;
        uint32_t amount;
        int64_t endIn;  // recharge end from now (hint1: recharging while none is left)
        const char* interval;
        double bar;     // -1: not set
        std::vector<const char*> visible, hidden;
    };
    // The bar fills as the recharge goes on: 30 of 60 seconds left gives 0.5, and an end 5 seconds
    // ago gives 1.0, not more. An interval of "0" must give a full bar too, not a division by
    // zero. hint3 has none left either, yet shows no timer.
    const Case cases[] = {
        {"30 s of 60 left", "hint1", 0, 30, "60", 0.5,
         {"timer", "border_enable", "border_disable", "use_d", "use_disable"}, {"text", "use"}},
        {"the end passed", "hint1", 0, -5, "60", 1.0, {"timer", "border_enable", "border_disable"}, {"text"}},
        {"no duration", "hint1", 0, 30, "0", 1.0, {"timer"}, {"text"}},
        {"none, not recharging", "hint3", 0, 0, "60", -1,
         {"use_d", "use_disable", "border_disable", "text"}, {"border_enable", "timer", "use"}},
        {"two left", "hint1", 2, 0, "60", -1, {"use", "border_enable", "text"},
         {"use_d", "use_disable", "border_disable", "timer"}},
    };
    for (const Case& c : cases) {
        config().setString("commodity_hint1_reload_time_freeorblitz", c.interval);
        // Only hint1's amount is ever written. The hint3 case counts on its own amount being unset
        // and therefore 0; a hint3 case with another amount would need its own key. Comparing with
        // a std::string compares the letters, not the two pointers.
        config().setUInt("initgame_params_hint1", c.commodity == std::string("hint1") ? c.amount : 0);
        // The sum is made in 64 bits and then narrowed, so a negative endIn works: -5 gives
        // 1699999995, a time already past.
        config().setUInt("hint1_timeout", uint32_t(gHintItemNow + c.endIn));
        HintItem* item = make("1", c.commodity);
        ASSERT_NE(item, nullptr);
        item->prepare();
        for (const char* name : c.visible) EXPECT_TRUE(shown(item, name)) << c.what << ": " << name;
        for (const char* name : c.hidden) EXPECT_FALSE(shown(item, name)) << c.what << ": " << name;
        EXPECT_EQ(Widget::findLabel(item, "remain", true)->getText(), std::to_string(c.amount)) << c.what;
        EXPECT_EQ(Widget::findLabel(item, "desc", true)->getText(), "HINT_DESC");
        EXPECT_TRUE(Widget::findLabel(item, "desc", true)->isLocalized());
        // A case with -1 leaves the bar unchecked.
        if (c.bar >= 0) {
            auto* bar = dynamic_cast<ProgressBarWidget*>(item->findChild("bar", true));
            EXPECT_DOUBLE_EQ(bar->getValue(), c.bar) << c.what;
        }
        // True for the first and the third case: the time left is shown the same way whether or
        // not the interval is usable.
        if (c.endIn == 30)
            EXPECT_EQ(Widget::findLabel(item, "timer", true)->getText(),
                      formatDuration(kStandardTimeFormat, 30, 0xffffcc00u))
                << c.what;
        // The fixture keeps every item until TearDown. Unloading stops this one from reacting to
        // commodity changes while later cases run.
        item->unload();
    }
}

TEST_F(HintItemTest, TheTimerRunsEveryFrameAndAnyCommodityChangeRefreshes) {
    config().setUInt("hint1_timeout", uint32_t(gHintItemNow + 30));
    HintItem* item = make("1", "hint1");
    item->prepare();
    // The time left comes from the clock, not from the frame length: 30 - 10 leaves 20 seconds,
    // though the frame passed below is only 16.
    gHintItemNow += 10;
    double frame = 16;
    item->update(frame);
    EXPECT_EQ(Widget::findLabel(item, "timer", true)->getText(), formatDuration(kStandardTimeFormat, 20, 0xffffcc00u));

    // hints added behind the item's back show with the next change of any commodity
    config().setUInt("initgame_params_hint1", 4);
    // Writing the config tells nobody. It is this change of hint2 that makes the hint1 item read
    // its amount again and find 4.
    registry.get("hint2")->add(1, false);
    EXPECT_EQ(Widget::findLabel(item, "remain", true)->getText(), "4");
    EXPECT_TRUE(shown(item, "use"));
    EXPECT_FALSE(shown(item, "timer"));

    // Once unloaded, the item no longer follows changes: the label keeps 4 although the config
    // says 6.
    item->unload();
    config().setUInt("initgame_params_hint1", 6);
    registry.get("hint2")->add(1, false);
    EXPECT_EQ(Widget::findLabel(item, "remain", true)->getText(), "4");
}

// The caption under the amount takes the amount's form in each language ("1 hint", "2 hints"),
// on the first showing and when the amount changes.
TEST_F(HintItemTest, TheCaptionTakesTheFormOfTheAmount) {
    struct Case {
        const char* language;
        uint32_t amount;
        const char* caption;
    };
    // In English only 1 takes the singular, so 11 and 21 are there to catch a rule that looks at
    // the last digit. The Russian word is the same for every amount.
    const Case cases[] = {
        {"EN", 1, "hint"},  {"EN", 0, "hints"},  {"EN", 2, "hints"},  {"EN", 11, "hints"},  {"EN", 21, "hints"},
        {"RU", 1, "запас"}, {"RU", 2, "запас"}, {"RU", 5, "запас"}, {"RU", 21, "запас"},
    };
    DemoTexts texts;
    // what the caption shows: its text, translated when it is a key
    const auto shown = [](HintItem* item) {
        // Inside this test, this lambda hides the fixture's shown().
        const Label* caption = Widget::findLabel(item, "text", true);
        return caption->isLocalized() ? Localization::instance()->getString(caption->getText()) : caption->getText();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.amount));
        // The language is set before the item is made and prepared, so the first showing already
        // uses it.
        texts.use(c.language);
        config().setUInt("initgame_params_hint3", c.amount);
        HintItem* item = make("3", "hint3", "TOOLBAR_HINTS");
        ASSERT_NE(item, nullptr);
        item->prepare();
        EXPECT_EQ(shown(item), c.caption);
        item->unload();
    }
    // one used, one won: the caption follows the amount
    texts.use("EN");
    config().setUInt("initgame_params_hint3", 2);
    HintItem* item = make("3", "hint3", "TOOLBAR_HINTS");
    item->prepare();
    EXPECT_EQ(shown(item), "hints");
    // Going from 2 to 1 and back crosses the singular in both directions, without preparing the
    // item again.
    registry.get("hint3")->consume(1);
    EXPECT_EQ(Widget::findLabel(item, "remain", true)->getText(), "1");
    EXPECT_EQ(shown(item), "hint");
    registry.get("hint3")->add(1, false);
    EXPECT_EQ(Widget::findLabel(item, "remain", true)->getText(), "2");
    EXPECT_EQ(shown(item), "hints");
    item->unload();
}

TEST_F(HintItemTest, TheButtonsPostTheirEvents) {
    config().setUInt("initgame_params_hint2", 1);
    HintItem* item = make("2", "hint2");
    item->prepare();
    // The click handler is called directly, so buttons that are hidden at this amount post as
    // well. "desc" is no button and the last call passes null; neither may post, which leaves four
    // posts from six calls.
    HintItemPosts posts;
    for (const char* name : {"use", "buy", "use_d", "ad_button", "desc"})
        item->buttonClicked(dynamic_cast<JButton*>(item->findChild(name, true)));
    item->buttonClicked(nullptr);
    ASSERT_EQ(posts.posts.size(), 4u);
    EXPECT_EQ(posts.posts[0].name, "event_artifact_use_hint");
    EXPECT_EQ(posts.posts[0].text, "hint2");
    EXPECT_EQ(posts.posts[0].sender, static_cast<void*>(item));
    // "buy" and "use_d" post the same event, and it carries the item itself as its object, not the
    // commodity's name as text.
    for (int i : {1, 2}) {
        EXPECT_EQ(posts.posts[i].name, "event_artifact_need_buy_hint");
        EXPECT_EQ(posts.posts[i].object, static_cast<im::FactoryObject*>(item));
    }
    EXPECT_EQ(posts.posts[3].name, "event_ad_hint_clicked");
    EXPECT_EQ(posts.posts[3].text, "hint2");
    // This event has no sender; a receiver knows the hint by the text alone.
    EXPECT_EQ(posts.posts[3].sender, nullptr);
}

// The advertisement panel stands in for the use buttons only when ads may grant the hint and a
// provider answers yes for this item with the record it expects.
TEST_F(HintItemTest, TheAdvertisementOfferFollowsATypedAnswer) {
    // Only hint1 has an entry here, so hint2 serves below as the kind that ads may not grant.
    config().setString("ad_hints_config",
                       "{\"hint1\":{\"enabled\":1,\"max_quantity\":1,\"quantity\":1,\"resp_rate\":0,\"last_use_time\":1}}");
    config().setUInt("last_inapp_time", 1);
    {
        // The listener must exist before prepare(), which is when the item asks. Each block has
        // its own, so its count starts at 0 and only one kind of answer is given at a time.
        HintItemAdAnswer answer(true);
        HintItem* item = make("1", "hint1");
        item->prepare();
        EXPECT_EQ(answer.questions, 1);
        EXPECT_TRUE(item->isAdAvailable());
        EXPECT_TRUE(shown(item, "hint_for_ad_1"));
        // With no hints left, "use_d" would normally show; the offer takes its place. Asking the
        // child directly, unlike shown(), cannot pass on a missing one.
        EXPECT_FALSE(item->findChild("use_d", true)->isVisible());
        EXPECT_TRUE(item->findChild("use_d", true)->isHiddenByCondition());
    }
    {
        HintItemAdAnswer answer(false);
        HintItem* item = make("1", "hint1");
        item->prepare();
        // The question was asked and answered, so the refusal below comes from the answer's form
        // alone.
        EXPECT_EQ(answer.questions, 1);
        EXPECT_FALSE(item->isAdAvailable());
        EXPECT_FALSE(shown(item, "hint_for_ad_1"));
    }
    {
        // with hints left, or for a kind ads may not grant, nobody is asked
        HintItemAdAnswer answer(true);
        HintItem* other = make("2", "hint2");
        other->prepare();
        // hint1 may still be granted by ads, but now one is left, and that alone must keep the
        // item from asking.
        config().setUInt("initgame_params_hint1", 1);
        HintItem* item = make("1", "hint1");
        item->prepare();
        EXPECT_EQ(answer.questions, 0);
        EXPECT_FALSE(shown(item, "hint_for_ad_1"));
        EXPECT_TRUE(shown(item, "use"));
    }
}

}  // namespace

// The names say what each kind shows: the first an element to make (the page "Hint1"), the
// second the two groups of a pair (both open), the third the whole reaction.
TEST(HintNames, EachKindIsNamedForWhatItShows) {
    // Reads the game's own text files from the source folder, so a change of wording there can
    // fail these tests.
    Localization strings(std::string(QZ_SOURCE_DIR) + "/data/localization", "EN");
    utf8::CharacterSet characters;
    strings.setLanguage("EN", characters);
    EXPECT_EQ(strings.getString("TOOLBAR_HINT_1", true), "Element");
    EXPECT_EQ(strings.getString("TOOLBAR_HINT_2", true), "Groups");
    EXPECT_EQ(strings.getString("TOOLBAR_HINT_3", true), "Reaction");
    EXPECT_EQ(strings.getString("SHOP_DESC_HINT1", true).find("pair"), std::string::npos);
}

TEST(HintNames, EachKindHasOneNameInTheShopTheToolbarAndTheDialog) {
    // the toolbar's word for a kind ("Element") is in its shop title, its buy question's title and
    // its hint dialog title, in every language (its first letter may change case)
    for (const char* language : {"EN", "RU"}) {
        Localization strings(std::string(QZ_SOURCE_DIR) + "/data/localization", language);
        utf8::CharacterSet characters;
        strings.setLanguage(language, characters);
        for (int kind = 1; kind <= 3; ++kind) {
            const std::string n = std::to_string(kind);
            std::string word = strings.getString("TOOLBAR_HINT_" + n, true);
            // An empty word would be found in any name, and the checks below would pass without
            // proving anything.
            ASSERT_FALSE(word.empty()) << language << " " << n;
            // Finds the end of the first UTF-8 letter by skipping its continuation bytes
            // (10xxxxxx). For "Element" it stays 1 and leaves "lement"; a Cyrillic letter has two
            // bytes, so it becomes 2.
            std::size_t first = 1;
            while (first < word.size() && (static_cast<unsigned char>(word[first]) & 0xC0) == 0x80) ++first;
            word = word.substr(first);
            // For kind 1 the keys are SHOP_ITEM_HINT1, SHOP_HINT1_TITLE and HINT_1_NAME.
            for (const std::string& key : {"SHOP_ITEM_HINT" + n, "SHOP_HINT" + n + "_TITLE", "HINT_" + n + "_NAME"}) {
                const std::string name = strings.getString(key, true);
                // The word may stand anywhere in the name, so a title can have other words around
                // it, but its ending must stay the same.
                EXPECT_NE(name.find(word), std::string::npos) << language << " " << key << ": " << name;
            }
        }
    }
}
