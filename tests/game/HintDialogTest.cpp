// The hint dialog of the demo data ("hint/hint.xml") and its items: amounts, recharge times,
// the use and buy buttons, the ad panel answered by an ad provider, closing by a touch
// outside or by event, and what its unload announces.
#include "game/HintDialog.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Localization.h"
#include "app/MessageLists.h"
#include "effects/EffectsRegistry.h"
#include "gui/Effector.h"
#include "game/AdHintListener.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "title/TitleModules.h"
#include "title/TitleRegistry.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "gui/JButton.h"
#include "gui/Label.h"
#include "gui/ProgressBar.h"
#include "utils/Utf8.h"
#include "game/GameRegistry.h"

namespace {

const std::string kData = std::string(QZ_SOURCE_DIR) + "/data";
// The commodities read this as the present time, so a recharge timeout written as clockNow + 15 is
// exactly fifteen seconds away however long the test runs. SetUp puts it back, as a test may move
// it.
int64_t clockNow = 1700000000;
int64_t testClock() { return clockNow; }

// Keeps the kinds in the order they were reported, so a test sees both which hint was used and
// that nothing was reported twice.
class ChosenHints : public HintDialogDelegate {
public:
    void onHintChosen(int kind) override { kinds.push_back(kind); }
    std::vector<int> kinds;
};

// Turns events into strings a test can compare as a list. An entry is the event's name, followed
// after a space by its text or by the name in its ad presence record, as in "event_ad_hint_clicked
// hint2".
class BusLog : public EventListener {
public:
    // Recording starts here: what was posted before the log was built is not in it. A test
    // therefore builds the log before the step it wants to observe, and after the steps it wants
    // left out.
    explicit BusLog(std::initializer_list<const char*> names) {
        for (const char* name : names) EventDispatcher::instance().addListener(name, this);
    }
    // The dispatcher is a shared instance that outlives the log and was handed its bare address,
    // so the log has to leave it before it is destroyed.
    ~BusLog() override { stopListening(); }
    bool onEvent(Event* event) override {
        std::string entry = event->name();
        if (const std::string* text = event->text()) entry += " " + *text;
        if (const AdPresence* presence = event->record<AdPresence>()) entry += " " + presence->name;
        entries.push_back(entry);
        return false;
    }
    std::vector<std::string> entries;
};

// An ad provider that answers every presence request with "available".
class AdProvider : public EventListener {
public:
    AdProvider() { EventDispatcher::instance().addListener("EVENT_AD_PRESENCE_REQUEST", this); }
    ~AdProvider() override { stopListening(); }
    // The response is posted while the request is still being handled and repeats its name, by
    // which the asking item can be told from the others. A test can thus expect the answer as soon
    // as the dialog is open.
    bool onEvent(Event* event) override {
        if (const AdPresence* request = event->record<AdPresence>()) {
            AdPresence answer{request->name, true};
            EventDispatcher::instance().post("EVENT_AD_PRESENCE_RESPONSE", this, eventRecord(&answer));
        }
        return false;
    }
};

// Builds an application on the demo data without a window and installs it, the commodity registry
// and the test clock as the global ones. The dialogs are locals of the tests, so they are gone
// before TearDown takes these away.
class HintDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerAllClasses();
        registerEffectorClasses();
        registerCommodityClasses();
        registerAllClasses();
        clockNow = 1700000000;
        Commodity::setClock(&testClock);
        std::unique_ptr<Config> config(new Config());
        config->setDefaults("1", "game");
        app.reset(new Application());
        // The application owns the configuration from here on; tests change it through
        // app->getConfig(), before they open the dialog that is to see the change.
        app->setConfig(std::move(config));
        app->setResourceRoot(kData);
        app->setAspectFolder("1366x768");
        Application::setInstance(app.get());
        Commodities::setInstance(&registry);
        // The commodities are named "hint" plus the kind, while the dialog's items are named by
        // the bare number. Just these three exist, which is why an item named 7 has no commodity.
        registry.loadText("<Commodities><Commodity name='hint1'/><Commodity name='hint2'/><Commodity name='hint3'/></Commodities>",
                          "test");
        setAmount("hint1", 3);
        setAmount("hint2", 0);
        setAmount("hint3", 0);
        // The listener is one shared instance, so ad settings taken up in one test would still be
        // there in the next. They are cleared on both sides of a test.
        AdHintListener::instance().clearSettings();
        AdHintListener::instance().delegate = nullptr;
    }
    void TearDown() override {
        AdHintListener::instance().clearSettings();
        // The global pointers are cleared before the objects behind them go: the application is
        // destroyed two lines down, the registry later together with the fixture.
        Commodities::setInstance(nullptr);
        Application::setInstance(nullptr);
        app.reset();
        Commodity::setClock(nullptr);
    }
    // Only for names loaded in SetUp, since the looked-up commodity is used without a check. The
    // value is written under both flags, so nothing from an earlier call remains under either.
    void setAmount(const char* name, uint32_t amount) {
        CommodityInConfig* hint = dynamic_cast<CommodityInConfig*>(registry.get(name));
        hint->setValue(amount, false);
        hint->setValue(0, true);
    }
    // Takes one step of the path per round: "2/use_disable/text" looks up "2", then "use_disable"
    // in it, then "text" in that. A step that is not found ends the walk with null, and an empty
    // path gives the root itself.
    static Widget* child(Widget* root, const std::string& path) {
        Widget* widget = root;
        std::string rest = path;
        while (widget && !rest.empty()) {
            const std::string::size_type slash = rest.find('/');
            widget = widget->findChild(rest.substr(0, slash), false);
            rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
        }
        return widget;
    }
    // A widget that does not exist counts as not shown. An expected false therefore also passes on
    // a mistyped path, so check the spelling when adding one.
    static bool shown(Widget* root, const std::string& path) {
        Widget* widget = child(root, path);
        return widget && widget->isVisible();
    }
    // The "(none)" stands for a missing widget or one that is not a label, which keeps both apart
    // from a label with empty text.
    static std::string text(Widget* root, const std::string& path) {
        Label* label = dynamic_cast<Label*>(child(root, path));
        return label ? label->getText() : "(none)";
    }
    // a prepared dialog whose appear animation is over
    std::unique_ptr<HintDialog> openDialog() {
        std::unique_ptr<HintDialog> dialog(new HintDialog());
        // Set before prepare() so that the items have it once the dialog is open; a later test
        // checks that the first item's delegate is this recorder.
        dialog->delegate = &chosen;
        dialog->prepare();
        double ms = 300;
        dialog->update(ms);
        return dialog;
    }

    std::unique_ptr<Application> app;
    Commodities registry;
    ChosenHints chosen;
};

TEST_F(HintDialogTest, ItemsShowTheirAmountsAndTheRechargeOfAnEmptyHint) {
    // Declared ahead of the dialog so that it outlives it. The global pointer to this local is
    // cleared at the end of the test.
    Localization strings(kData + "/localization", "EN");
    utf8::CharacterSet characters;
    strings.setLanguage("EN", characters);
    Localization::setInstance(&strings);
    BusLog bus({"event_open_hint_dialog", "EVENT_AD_PRESENCE_REQUEST"});
    app->getConfig()->setUInt("commodity_hint2_reload_time", 60);
    // The timeout is a point in time on the test clock, not a duration, whereas the reload time
    // above is a length in seconds.
    app->getConfig()->setUInt("hint2_timeout", static_cast<uint32_t>(clockNow + 15));
    std::unique_ptr<HintDialog> dialog = openDialog();
    EXPECT_EQ(dialog->getName(), "hint_dialog");
    ASSERT_NE(dynamic_cast<StaticHintItem*>(child(dialog.get(), "1")), nullptr);

    EXPECT_TRUE(shown(dialog.get(), "1/use_enable"));
    EXPECT_FALSE(shown(dialog.get(), "1/use_disable"));
    EXPECT_EQ(text(dialog.get(), "1/remain"), "3");
    EXPECT_TRUE(shown(dialog.get(), "1/icon_on"));
    EXPECT_FALSE(shown(dialog.get(), "1/icon_off"));
    EXPECT_FALSE(shown(dialog.get(), "1/time"));

    // the second kind is empty and recharging: a quarter of its minute is left
    EXPECT_FALSE(shown(dialog.get(), "2/use_enable"));
    EXPECT_TRUE(shown(dialog.get(), "2/use_disable"));
    // Only the label named "text" is hidden during the recharge. The button still carries another
    // visible label, which the next test reads.
    EXPECT_FALSE(shown(dialog.get(), "2/use_disable/text"));
    EXPECT_TRUE(shown(dialog.get(), "2/time"));
    // A recharging kind shows both icons at once, unlike the stocked first kind, which shows just
    // the lit one.
    EXPECT_TRUE(shown(dialog.get(), "2/icon_on"));
    EXPECT_TRUE(shown(dialog.get(), "2/icon_off"));
    EXPECT_EQ(text(dialog.get(), "2/time"), "15s");
    // The bar shows the part that has passed, not the part left: 1 - 15 / 60 = 0.75.
    EXPECT_DOUBLE_EQ(dynamic_cast<ProgressBar*>(child(dialog.get(), "2/bar"))->getValue(), 0.75);
    EXPECT_EQ(text(dialog.get(), "2/remain"), "0");

    // the default ad settings let ads grant the first kind only, which has hints left
    EXPECT_EQ(bus.entries, std::vector<std::string>{"event_open_hint_dialog"}) << "no ad request";
    EXPECT_FALSE(shown(dialog.get(), "2/hint_for_ad_2"));

    // the amount is followed every frame
    setAmount("hint2", 2);
    double ms = 16;
    // The clock has not moved and the timeout is still fifteen seconds ahead, yet the time label
    // goes: an amount above zero outweighs a running recharge.
    dialog->update(ms);
    EXPECT_TRUE(shown(dialog.get(), "2/use_enable"));
    EXPECT_EQ(text(dialog.get(), "2/remain"), "2");
    EXPECT_FALSE(shown(dialog.get(), "2/time"));
    dialog->unload();
    Localization::setInstance(nullptr);
}

// The button of a used-up hint is never a blank box nor a bare "no": in every window shape and
// both languages it says the hint is used up, also while the hint recharges (the time beside it
// tells when the next one comes), and it is greyed and takes no press (the buy button beside it
// offers more).
TEST_F(HintDialogTest, AUsedUpHintsButtonSaysSoGreyedAlsoWhileItRecharges) {
    app->getConfig()->setUInt("commodity_hint2_reload_time", 60);
    app->getConfig()->setUInt("hint2_timeout", static_cast<uint32_t>(clockNow + 15));
    const struct {
        const char* language;
        const char* says;
    } languages[] = {{"EN", "Used up"}, {"RU", "Закончилась"}};
    for (const auto& language : languages) {
        Localization strings(kData + "/localization", "EN");
        utf8::CharacterSet characters;
        strings.setLanguage(language.language, characters);
        Localization::setInstance(&strings);
        for (const char* aspect : {"1366x768", "1024x768", "768x1366"}) {
            // Has to come before openDialog(), as the dialog's layout is taken from the folder of
            // the window shape when it is loaded.
            app->setAspectFolder(aspect);
            std::unique_ptr<HintDialog> dialog = openDialog();
            for (const char* item : {"2", "3"}) {  // the second recharges, the third does not
                SCOPED_TRACE(std::string(language.language) + " " + aspect + " item " + item);
                auto* button = dynamic_cast<JButton*>(child(dialog.get(), std::string(item) + "/use_disable"));
                ASSERT_NE(button, nullptr);
                ASSERT_TRUE(button->isVisible());
                EXPECT_FALSE(button->isEnabled());
                // Gathers each visible, non-empty label directly in the button, translated through
                // the string table. Comparing the whole list catches a blank button (no entry) as
                // well as two texts shown over each other (two entries).
                std::vector<std::string> said;
                for (Widget* part : button->children()) {
                    Label* label = dynamic_cast<Label*>(part);
                    if (label && label->isVisible() && !label->getText().empty())
                        said.push_back(strings.getString(label->getText()));
                }
                EXPECT_EQ(said, std::vector<std::string>{language.says});
                // a press on it opens nothing
                const ofRectangle frame = button->getFrame();
                const ofPoint middle(frame.x + frame.width / 2, frame.y + frame.height / 2);
                button->touchDown(middle);
                button->touchUp(middle);
                // The message list a press on "buy" fills; an empty one shows that the press did
                // not reach the shop.
                EXPECT_FALSE(app->getMessageLists().hasMessages("q_scroll_to_element"));
            }
            EXPECT_TRUE(shown(dialog.get(), "2/time")) << aspect;
            dialog->unload();
        }
        Localization::setInstance(nullptr);
    }
}

TEST_F(HintDialogTest, AnAdProvidersAnswerShowsTheAdPanelInsteadOfTheUseButtons) {
    // Enables ads for the second kind alone. It is empty, so it is the one item that asks, and the
    // log below holds a single request.
    app->getConfig()->setString("ad_hints_config", "{\"hint2\":{\"enabled\":1,\"max_quantity\":1,\"resp_rate\":1}}");
    AdProvider provider;
    BusLog bus({"EVENT_AD_PRESENCE_REQUEST"});
    std::unique_ptr<HintDialog> dialog = openDialog();
    // The request names the item, "2", while the settings above and the click event below use the
    // commodity's name, "hint2".
    EXPECT_EQ(bus.entries, std::vector<std::string>{"EVENT_AD_PRESENCE_REQUEST 2"});
    auto* item = dynamic_cast<StaticHintItem*>(child(dialog.get(), "2"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->adAvailable);
    EXPECT_TRUE(shown(dialog.get(), "2/hint_for_ad_2"));
    EXPECT_FALSE(shown(dialog.get(), "2/use_enable"));
    EXPECT_FALSE(shown(dialog.get(), "3/hint_for_ad_3")) << "ads may not grant the third kind";

    BusLog clicks({"event_ad_hint_clicked"});
    // The handler is called directly with the button, so the test depends neither on touch
    // coordinates nor on the button's own press handling.
    item->onButtonClick(dynamic_cast<JButton*>(child(dialog.get(), "2/hint_for_ad_2/ad_button")));
    EXPECT_EQ(clicks.entries, std::vector<std::string>{"event_ad_hint_clicked hint2"});
    dialog->unload();
}

TEST_F(HintDialogTest, UseAndBuyClicksFindTheKindAboveTheButton) {
    std::unique_ptr<HintDialog> dialog = openDialog();
    auto* item = dynamic_cast<StaticHintItem*>(child(dialog.get(), "1"));
    ASSERT_EQ(item->delegate, &chosen);
    // The kind comes from the names above the button: the parent of "1/use_enable" is called "1",
    // so the delegate gets 1.
    item->onButtonClick(dynamic_cast<JButton*>(child(dialog.get(), "1/use_enable")));
    EXPECT_EQ(chosen.kinds, std::vector<int>{1});

    item->onButtonClick(dynamic_cast<JButton*>(child(dialog.get(), "1/buy")));
    // Buying does not go through the delegate. It queues a message asking the shop list to scroll
    // to the commodity of that kind, here "hint" + "1".
    EXPECT_EQ(app->getMessageLists().pop("q_scroll_to_element"), "{\"scrollID\":\"scroll_field\",\"itemID\":\"hint1\"}");
    dialog->unload();

    // a button in a container whose name is not a number: the item's name is read
    TiXmlDocument document;
    document.Parse("<StaticHintItem name='2'><Widget name='box'><Button name='use_enable'/></Widget></StaticHintItem>");
    // This item stands alone, without a dialog to hand it a delegate, so the first click below has
    // nobody to report to.
    StaticHintItem nested;
    nested.loadXml("test.xml", document.RootElement());
    JButton* use = dynamic_cast<JButton*>(child(&nested, "box/use_enable"));
    nested.onButtonClick(use);
    EXPECT_EQ(chosen.kinds, std::vector<int>{1}) << "no delegate, nothing";
    nested.delegate = &chosen;
    nested.onButtonClick(use);
    // "box" is no number, so the search goes on to the item and finds "2"; the 1 is left from the
    // click in the dialog.
    EXPECT_EQ(chosen.kinds, (std::vector<int>{1, 2}));
    nested.setName("hint");
    nested.onButtonClick(use);
    EXPECT_EQ(chosen.kinds.size(), 2u) << "no number anywhere above the button";
}

TEST_F(HintDialogTest, AnItemWithoutItsCommodityLeavesItsChildrenAsTheyAre) {
    TiXmlDocument document;
    document.Parse("<StaticHintItem name='7'><Button name='use_enable'/><Button name='use_disable' visible='0'/>"
                   "<Text name='remain' text='x'/></StaticHintItem>");
    StaticHintItem item;
    item.loadXml("test.xml", document.RootElement());
    // There is no commodity "hint7", so neither prepare() nor update() may touch the children. The
    // values checked below are those written in the XML, including the button it hides.
    item.prepare();
    double ms = 16;
    item.update(ms);
    EXPECT_TRUE(shown(&item, "use_enable"));
    EXPECT_FALSE(shown(&item, "use_disable"));
    EXPECT_EQ(text(&item, "remain"), "x");
    EXPECT_FALSE(item.canShowAdHint()) << "no ad settings for hint7";
}

TEST_F(HintDialogTest, ATouchOutsideClosesTheDialogAndEveryTouchIsTaken) {
    std::unique_ptr<HintDialog> dialog = openDialog();
    const ofRectangle frame = dialog->getFrame();
    // With an empty frame every point would lie outside the box, and the checks below would tell
    // nothing.
    ASSERT_GT(frame.width, 0);
    // The sums give a point 420 to the right and 120 down from the box's corner. They follow the
    // demo layout and have to move with it.
    EXPECT_TRUE(dialog->touchDown(ofPoint(frame.x + 330 + 30 + 60, frame.y + 70 + 26 + 24))) << "the use button";
    EXPECT_FALSE(dialog->isDismissing());
    EXPECT_TRUE(dialog->touchDown(ofPoint(frame.x + 10, frame.y + 10))) << "the box's own face";
    EXPECT_FALSE(dialog->isDismissing());
    // Twenty to the left of the box. Even the touch that closes the dialog is reported as taken,
    // so it does not go on to what lies beneath.
    EXPECT_TRUE(dialog->touchDown(ofPoint(frame.x - 20, frame.y + 10)));
    EXPECT_TRUE(dialog->isDismissing());
    dialog->unload();
}

TEST_F(HintDialogTest, TheKillEventClosesItAndTheUnloadAnnouncesTheHiddenDialog) {
    std::unique_ptr<HintDialog> dialog = openDialog();
    // The post reports true because the dialog is listening; the same post after unload() reports
    // false. The event only starts the dismissal, and the unload is a step of its own.
    EXPECT_TRUE(EventDispatcher::instance().post("event_kill_hint_dialog", nullptr));
    EXPECT_TRUE(dialog->isDismissing());
    BusLog bus({"e_dialog_hide"});
    dialog->unload();
    EXPECT_EQ(bus.entries, std::vector<std::string>{"e_dialog_hide"});
    EXPECT_FALSE(EventDispatcher::instance().post("event_kill_hint_dialog", nullptr)) << "no longer listening";
    AdPresence late{"1", true};
    // An ad answer may arrive after the dialog was unloaded. The item still exists as a child but
    // no longer listens, so its flag stays false although the answer carries its name.
    EventDispatcher::instance().post("EVENT_AD_PRESENCE_RESPONSE", nullptr, eventRecord(&late));
    EXPECT_FALSE(dynamic_cast<StaticHintItem*>(child(dialog.get(), "1"))->adAvailable);
}

}  // namespace
