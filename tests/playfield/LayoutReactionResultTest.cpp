/*
 * Drives the reaction result page in its landscape and portrait forms with JSON descriptions and
 * checks what it shows, which progress gifts it hands out and what it posts on leaving. A test
 * puts a description in the REACTION_RESULT message list and calls prepare(), then reads the
 * page's widgets, counts and frames. The gift tests also set thresholds and given marks in the
 * Config, and compare commodity amounts, waiting dialogs and log lines before and after a showing.
 * Their order matters: settings, marks and held amounts must be in place before the page is shown.
 * The last test runs the reaction page first and lets it supply the description for the result
 * page.
 */
#include "playfield/LayoutReactionResult.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DemoImages.h"
#include "ReactionSources.h"
#include "ScopedScreen.h"
#include "TempDir.h"
#include "app/Config.h"
#include "app/Localization.h"
#include "app/MessageLists.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/GameFlow.h"
#include "game/Notifications.h"
#include "gui/DialogManager.h"
#include "title/TitleRegistry.h"
#include "gui/Label.h"
#include "playfield/ElementImage.h"
#include "playfield/GroupImage.h"
#include "playfield/LayoutReaction.h"
#include "playfield/PlayfieldReaction.h"
#include "playfield/QuoteWidget.h"
#include "utils/Utf8.h"
#include "game/GameModule.h"
#include "playfield/ElementImage.h"

namespace {

// Fixture for the landscape page. The page is not built in SetUp but by the first show(), so a
// test can change thresholds, marks or the layout before the page exists.
class LayoutReactionResultTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerAllClasses();
        // The Config is moved into the app, so tests reach it through demo.app.getConfig(). Its
        // writable path lies in the test's own temporary folder, which lets a test save and reload
        // it without touching other settings.
        std::unique_ptr<Config> config(new Config());
        config->setDefaults("1.0", "test");
        config->setWritablePath(dir.path() + "/config.txt");
        demo.app.setConfig(std::move(config));
        demo.app.setDocumentRoot(dir.path());
        GameModule::of(demo.app).getGameFlow().init(demo.app.resourcePath("tessel_zorvan.xml"));
        GameModule::of(demo.app).getCommodities().loadFolder(demo.app.resourcePath("shop"));
    }
    // The page stays null in a test that ends before its first show(). Unloading happens here,
    // while the app and the images that the fixture owns are still alive.
    void TearDown() override {
        if (page) page->unload();
    }
    // Builds the page from the small layout when none is held and otherwise reuses it, so two
    // calls in a row test how prepare() cleans up after the last showing. Calling page.reset()
    // first gives a new page instead. The description has to be in the message list before
    // prepare(), which is what reads it.
    void show(const std::string& description) {
        if (!page) {
            const std::string xml =
                "<Layout name='ReactionResult' width='1366' height='768'>"
                "<Widget name='groups' x='0' y='100' width='1366' height='120'/>"
                "<Widget name='elements' x='0' y='300' width='1366' height='100'/>"
                "<Text name='title_element'/><Widget name='new_element'/><Widget name='new_elements'/>"
                "<Widget name='share_container'/>"
                "<Widget name='property_hot' visible='0'><Text name='points' text='+%s'/></Widget>"
                "</Layout>";
            TiXmlDocument document;
            document.Parse(xml.c_str());
            page.reset(new LayoutReactionResultLandscape());
            page->loadXml("", document.RootElement());
        }
        demo.app.getMessageLists().add("REACTION_RESULT", description);
        page->prepare();
    }
    // The name must exist in the loaded layout, since the found widget is dereferenced without a
    // null check.
    bool visible(const char* name) { return page->findChild(name, true)->isVisible(); }
    // The pictures the page made, in their rows' order.
    std::vector<GroupImage*> groupPictures() const {
        std::vector<GroupImage*> out;
        for (Widget* widget : page->getCreatedWidgets())
            if (auto* group = dynamic_cast<GroupImage*>(widget)) out.push_back(group);
        return out;
    }
    // The tests pair these pictures with getResults() by index, so picture k is taken to belong to
    // result k.
    std::vector<Widget*> elementPictures() const {
        std::vector<Widget*> out;
        for (Widget* widget : page->getCreatedWidgets())
            if (dynamic_cast<ElementImage*>(widget)) out.push_back(widget);
        return out;
    }

    // Members are destroyed in reverse order, so the page goes first, before the images, the
    // screen and the folder declared above it.
    TempDir dir;
    ScopedScreen screen{1366, 768};
    DemoImages demo;
    std::unique_ptr<LayoutReactionResultLandscape> page;
};

// Three names go in and two rows come out: both steam entries keep a row, while "unknown" gets
// none. The new count works on distinct known names, so it is 1 and the singular notice shows. The
// title likewise names steam once.
TEST_F(LayoutReactionResultTest, ResultsMakeRowsAndTheNoticeFollowsTheNewCount) {
    show(R"({"game":"main_game_1","results":[{"name":"steam","new":true},{"name":"steam","new":true},)"
         R"({"name":"unknown","new":true}],"properties":[{"name":"hot","value":"7"}],"sources":["water","fire"]})");
    EXPECT_EQ(page->getTitle(), "steam");
    EXPECT_EQ(page->getNewCount(), 1);  // a repeated name counts once; an unknown one not at all
    ASSERT_EQ(page->getResults().size(), 2u);
    // The unknown name must leave no picture either, or the pictures and results would no longer
    // match by index.
    EXPECT_EQ(elementPictures().size(), 2u);
    EXPECT_TRUE(visible("new_element"));
    EXPECT_FALSE(visible("new_elements"));
    EXPECT_TRUE(visible("property_hot"));
    // The layout's text '+%s' is a pattern, and the property's value 7 takes the place of %s.
    EXPECT_EQ(Widget::findLabel(page.get(), "points", true)->getText(), "+7");
    // each element picture of a new result carries its particles
    ASSERT_EQ(elementPictures().size(), 2u);
    // The particles hang under the picture as a child named by the row's index, "0" for the first
    // and "1" for the second. The second steam has them too, although it does not raise the new
    // count.
    EXPECT_NE(elementPictures()[0]->findChild("0", false), nullptr);
    EXPECT_NE(elementPictures()[1]->findChild("1", false), nullptr);

    // the next showing restores the labels and hides what the last one showed
    show(R"({"game":"main_game_1","results":[{"name":"water"},{"name":"fire"}],"isUndo":true})");
    // Neither result carries a "new" flag here, so the count falls back from 1 to 0 and both
    // notices are hidden.
    EXPECT_EQ(page->getNewCount(), 0);
    EXPECT_FALSE(visible("new_element"));
    EXPECT_FALSE(visible("new_elements"));
    EXPECT_FALSE(visible("property_hot"));
    EXPECT_FALSE(visible("share_container"));
    // The pattern has to come back, since a label left at "+7" would have no %s to take the next
    // value.
    EXPECT_EQ(Widget::findLabel(page.get(), "points", true)->getText(), "+%s");
    EXPECT_EQ(elementPictures().size(), 2u);
}

// Results of one group share one group picture, whose centre lies at the mean of its results'
// centres. Steam with water makes two pictures of one result each, while steam twice makes one
// picture over both.
TEST_F(LayoutReactionResultTest, EachGroupShowsOncePlacedOverItsResults) {
    // rain and snow are both of "weather"; the undo of air and water gives back two of "basics"
    struct Case {
        const char* results;
        const char* title;
        std::vector<std::vector<int>> groups;  // per group picture, left to right: its results
    };
    const Case cases[] = {
        {R"([{"name":"rain","new":true},{"name":"snow","new":true}])", "rain, snow", {{0, 1}}},
        {R"([{"name":"air"},{"name":"water"}])", "air, water", {{0, 1}}},
        {R"([{"name":"steam"},{"name":"steam"}])", "steam", {{0, 1}}},
        {R"([{"name":"steam"},{"name":"water"}])", "steam, water", {{0}, {1}}},
        {R"([{"name":"steam"}])", "steam", {{0}}},
    };
    // The same page serves all the cases, so the counts below also show that the pictures of the
    // case before are gone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.results);
        show(std::string(R"({"game":"main_game_1","results":)") + c.results + "}");
        EXPECT_EQ(Widget::findLabel(page.get(), "title_element", true)->getText(), c.title);
        const std::vector<GroupImage*> groups = groupPictures();
        const std::vector<Widget*> elements = elementPictures();
        // Both sizes are asserted before the loops, because the loops index elements and groups by
        // the numbers in the case.
        ASSERT_EQ(elements.size(), page->getResults().size());
        ASSERT_EQ(groups.size(), c.groups.size());
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const ofRectangle box = groups[g]->getFrame();
            float middle = 0;
            // Adds up the mean of the centres: with two results each centre counts half, so
            // centres at 600 and 766 give 683. The comparison below allows half a pixel for
            // rounding.
            for (int k : c.groups[g]) {
                EXPECT_EQ(groups[g]->getGroup(), page->getResults()[static_cast<std::size_t>(k)].first->group);
                const ofRectangle e = elements[static_cast<std::size_t>(k)]->getFrame();
                middle += (e.x + e.width / 2) / static_cast<float>(c.groups[g].size());
            }
            EXPECT_NEAR(box.x + box.width / 2, middle, 0.5f) << "over its results";
            // From the second group picture on, the left edge must not lie before the right edge
            // of its neighbour, so pictures may touch but not overlap.
            if (g > 0) EXPECT_GE(box.x, groups[g - 1]->getFrame().x + groups[g - 1]->getFrame().width) << "side by side";
        }
    }
}

// Two different new names count 2, which swaps the singular notice for the plural one; the two are
// not shown together.
TEST_F(LayoutReactionResultTest, TwoNewResultsShowThePluralNotice) {
    show(R"({"game":"main_game_1","results":[{"name":"steam","new":true},{"name":"water","new":true}]})");
    EXPECT_EQ(page->getNewCount(), 2);
    EXPECT_FALSE(visible("new_element"));
    EXPECT_TRUE(visible("new_elements"));
}

// The first back sets the pressed flag. The second is still answered with true and the flag stays
// set until the next prepare() clears it, so a page that is shown again can be left again.
TEST_F(LayoutReactionResultTest, ASecondBackIsIgnored) {
    show(R"({"game":"main_game_1","results":[{"name":"steam"}]})");
    EXPECT_FALSE(page->isBackPressed());
    page->handleCommand("back", {});
    EXPECT_TRUE(page->isBackPressed());
    EXPECT_TRUE(page->handleCommand("back", {}));
    show(R"({"game":"main_game_1","results":[{"name":"steam"}]})");
    EXPECT_FALSE(page->isBackPressed());
}

TEST_F(LayoutReactionResultTest, TheProgressGrantComesOnceAtItsThreshold) {
    Config& config = *demo.app.getConfig();
    // countElementsOverGames gives a pair: the elements opened so far and the total. A threshold
    // equal to the opened count is already reached, opened + 1 is not, and 0 turns the gift off.
    // Showing steam as new does not raise the count, or the dotted frame's threshold would be met
    // as well.
    const uint32_t opened = GameModule::of(demo.app).getGameFlow().countElementsOverGames("", true).first;
    ASSERT_GT(opened, 0u);
    config.setString("steam_disable_repetition_enable_after", std::to_string(opened));
    config.setString("steam_show_final_enable_after", "0");             // switched off
    config.setString("steam_dotted_enable_after", std::to_string(opened + 1));  // not reached
    Commodity* repetitions = GameModule::of(demo.app).getCommodities().get("disable_repetitions");
    ASSERT_NE(repetitions, nullptr);
    // Starting from 0 makes sure that the amount seen after the showing came from the grant.
    ASSERT_EQ(repetitions->getAmount(), 0u);
    page.reset();
    show(R"({"game":"main_game_1","results":[{"name":"steam","new":true}]})");
    const uint32_t granted = repetitions->getAmount();
    EXPECT_GT(granted, 0u);
    // A shop without the dotted frame counts as an amount of 0, so the check holds whether or not
    // the commodity exists.
    const uint32_t dotted = GameModule::of(demo.app).getCommodities().get("dotted") ? GameModule::of(demo.app).getCommodities().get("dotted")->getAmount() : 0;
    EXPECT_EQ(dotted, 0u);
    // the next reaction finds the amount above 0 and grants nothing more
    page->grantProgressUnlocks();
    EXPECT_EQ(repetitions->getAmount(), granted);
}

// The demo's heat points as the result page shows them: a cooling reaction's heat falls.
TEST_F(LayoutReactionResultTest, TheHeatPointsShowTheReactionsOwnSignInBothLanguages) {
    // The points are computed from the game's own data through reactionPropertiesFor and travel to
    // the page as JSON, so the test covers the whole way from the sources to the label. Lava with
    // water must read "Heat -4" in English, with the minus sign taken from the value and no plus
    // before it.
    Game* game = GameModule::of(demo.app).getGameFlow().getGame("main_game_1");
    ASSERT_NE(game, nullptr);
    struct Case {
        std::vector<std::string> sources;
        const char* english;
        const char* russian;
    } cases[] = {
        {{"lava", "water"}, "Heat -4", "Тепло -4"},
        {{"fire", "snow"}, "Heat -2", "Тепло -2"},
        {{"fire", "water"}, "Heat +5", "Тепло +5"},
        {{"earth", "fire"}, "Heat +10", "Тепло +10"},
    };
    for (const char* language : {"EN", "RU"}) {
        // The texts are read from the project's data folder and published as the shared instance,
        // since the label's text REACTION_POINTS_HEAT is a key that has to be looked up in the
        // current language.
        Localization texts(std::string(QZ_SOURCE_DIR) + "/data/localization", "EN");
        utf8::CharacterSet characters;
        texts.setLanguage(language, characters);
        Localization::setInstance(&texts);
        // Withdraws the shared pointer at the end of each language's turn, also when an ASSERT
        // returns early. It is declared after texts and so destroyed before it, which means the
        // pointer does not outlive the object.
        struct Unpublish {
            ~Unpublish() { Localization::setInstance(nullptr); }
        } unpublish;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + " " + c.sources[0] + "+" + c.sources[1]);
            ReactionRecord record;
            record.game = "main_game_1";
            record.properties = reactionPropertiesFor(*game, reactionSourceOf(c.sources));
            // One property is expected, as the layout below has a slot for heat alone.
            ASSERT_EQ(record.properties.size(), 1u);
            const std::string xml =
                "<Layout name='ReactionResult' width='1366' height='768'>"
                "<Widget name='groups' width='1366' height='120'/><Widget name='elements' width='1366' height='100'/>"
                "<Widget name='property_heat' visible='0'><Text name='points' text='REACTION_POINTS_HEAT'/></Widget>"
                "</Layout>";
            TiXmlDocument document;
            document.Parse(xml.c_str());
            // The page is made here with a layout that has property_heat. show() then finds a page
            // in place and does not build its own, which lacks that widget. The page of the case
            // before is unloaded first, because TearDown sees only the last one.
            if (page) page->unload();
            page.reset(new LayoutReactionResultLandscape());
            page->loadXml("", document.RootElement());
            show(record.toJson());
            EXPECT_TRUE(visible("property_heat"));
            EXPECT_EQ(Widget::findLabel(page.get(), "points", true)->getText(),
                      std::string(language) == "EN" ? c.english : c.russian);
        }
    }
}

// What holds a gift back is the mark stored in the settings and not the amount held. The test
// therefore brings each amount to 0 by selling, and then tries again on the same page and on a new
// one after the settings are reloaded.
TEST_F(LayoutReactionResultTest, AProgressGiftSoldBackNeverComesAgainNotEvenAfterARestart) {
    Config& config = *demo.app.getConfig();
    const uint32_t opened = GameModule::of(demo.app).getGameFlow().countElementsOverGames("", true).first;
    ASSERT_GT(opened, 0u);
    for (const char* key : {"steam_disable_repetition_enable_after", "steam_show_final_enable_after",
                            "steam_dotted_enable_after"})
        config.setString(key, std::to_string(opened));
    // The boxes are counted against this starting value, so dialogs that already wait for other
    // reasons do not disturb the result.
    const std::size_t boxesBefore = demo.app.getDialogManager().waitingCount();
    page.reset();
    show(R"({"game":"main_game_1","results":[{"name":"steam","new":true}]})");
    EXPECT_EQ(demo.app.getDialogManager().waitingCount(), boxesBefore + 3) << "one box a gift";

    // each gift is sold back as the shop buys it back: the amount its state names
    Commodities& commodities = GameModule::of(demo.app).getCommodities();
    for (const char* name : {"disable_repetitions", "gray", "dotted"}) {
        Commodity* gift = commodities.get(name);
        ASSERT_NE(gift, nullptr) << name;
        ASSERT_GT(gift->getAmount(), 0u) << name;
        // getShopState fills both variables. A state of 1 means the item can be sold back, and
        // quantity is the amount to consume, which has to bring the item down to exactly 0.
        float factor = 0;
        int quantity = 0;
        ASSERT_EQ(gift->getShopState(factor, quantity), 1) << name << " can be sold back";
        gift->consume(static_cast<uint32_t>(quantity));
        ASSERT_EQ(gift->getAmount(), 0u) << name;
    }
    // the next new elements, in this run and after a restart, give none of them again
    show(R"({"game":"main_game_1","results":[{"name":"lava","new":true}]})");
    for (const char* name : {"disable_repetitions", "gray", "dotted"}) EXPECT_EQ(commodities.get(name)->getAmount(), 0u) << name;
    // The restart is played by writing the settings, reading them back and making a new page. The
    // given marks must survive the file, or the stone reaction would hand out all three gifts
    // again.
    ASSERT_TRUE(config.save());
    config.reload();
    page.reset();
    show(R"({"game":"main_game_1","results":[{"name":"stone","new":true}]})");
    for (const char* name : {"disable_repetitions", "gray", "dotted"})
        EXPECT_EQ(commodities.get(name)->getAmount(), 0u) << name << " after a restart";
    // The total is still three boxes after three showings, so neither lava nor stone opened
    // another.
    EXPECT_EQ(demo.app.getDialogManager().waitingCount(), boxesBefore + 3);
}

// With all three thresholds reached at once, one showing must add three lines to the log, in the
// order blocker, gray frame, dotted frame.
TEST_F(LayoutReactionResultTest, EachProgressGiftIsALineOfTheLogBesideItsBox) {
    Config& config = *demo.app.getConfig();
    const uint32_t opened = GameModule::of(demo.app).getGameFlow().countElementsOverGames("", true).first;
    for (const char* key : {"steam_disable_repetition_enable_after", "steam_show_final_enable_after",
                            "steam_dotted_enable_after"})
        config.setString(key, std::to_string(opened));
    NotificationMng* notifications = NotificationMng::instance();
    ASSERT_NE(notifications, nullptr);
    // The log may hold earlier lines, so the checks below start at this index and look only at
    // what the showing added.
    const std::size_t linesBefore = notifications->getNotifications().size();
    page.reset();
    show(R"({"game":"main_game_1","results":[{"name":"steam","new":true}]})");
    // already shown: the box told it, the log keeps it
    const auto& lines = notifications->getNotifications();
    ASSERT_EQ(lines.size(), linesBefore + 3);
    std::vector<std::string> messages;
    for (std::size_t i = linesBefore; i < lines.size(); ++i) {
        // A line marked as shown is kept in the log without being announced a second time, since
        // the box has already told the player.
        EXPECT_TRUE(lines[i]->shown);
        EXPECT_FALSE(lines[i]->icon.empty());
        messages.push_back(lines[i]->msg);
    }
    // The log keeps text keys and not translated text, so the comparison does not depend on a
    // language.
    EXPECT_EQ(messages, (std::vector<std::string>{"STEAM_NO_REPEAT_DESC", "STEAM_GRAY_DESC", "STEAM_DOTTED_DESC"}));
    // a later result page adds none
    show(R"({"game":"main_game_1","results":[{"name":"lava","new":true}]})");
    EXPECT_EQ(notifications->getNotifications().size(), linesBefore + 3);
}

// Holding the item when the threshold is found reached counts as having been given it. No box
// opens, but the mark is still written, and that is what the sale at the end proves.
TEST_F(LayoutReactionResultTest, ASaveFromBeforeTheMarkThatHoldsTheGiftCountsItAsGiven) {
    Config& config = *demo.app.getConfig();
    const uint32_t opened = GameModule::of(demo.app).getGameFlow().countElementsOverGames("", true).first;
    config.setString("steam_disable_repetition_enable_after", std::to_string(opened));
    config.setString("steam_show_final_enable_after", "0");
    config.setString("steam_dotted_enable_after", "0");
    Commodity* repetitions = GameModule::of(demo.app).getCommodities().get("disable_repetitions");
    ASSERT_NE(repetitions, nullptr);
    repetitions->add(1, false);  // given by an older release, no mark stored
    const std::size_t boxesBefore = demo.app.getDialogManager().waitingCount();
    page.reset();
    show(R"({"game":"main_game_1","results":[{"name":"steam","new":true}]})");
    EXPECT_EQ(demo.app.getDialogManager().waitingCount(), boxesBefore);
    float factor = 0;
    int quantity = 0;
    ASSERT_EQ(repetitions->getShopState(factor, quantity), 1);
    repetitions->consume(static_cast<uint32_t>(quantity));
    // The amount is 0 again and the threshold is still reached, so only the mark left by the
    // showing can keep the gift from coming now.
    page->grantProgressUnlocks();
    EXPECT_EQ(repetitions->getAmount(), 0u);
}

// The clock of the frames in the next test: one day's start, moved on by the test.
int64_t giftClockNow = 1800000000;
// Time stands still between the test's own changes, counted in seconds, so the hours left on a
// frame can be checked exactly. It is a plain function because setClock takes its address.
int64_t giftClock() { return giftClockNow; }

// Only time given free and long enough stands for the gift: 10000 free hours do, 12 do not. Bought
// time does not count, however long it is and in whatever order it was added.
TEST_F(LayoutReactionResultTest, AFrameBoughtForATimeDoesNotStandForItsGiftOnlyTheGiftItselfDoes) {
    // Takes the test's clock away again on every way out, including the early return of a failed
    // ASSERT, so later tests do not run on a frozen time.
    struct ClockSet {
        ClockSet() { Commodity::setClock(&giftClock); }
        ~ClockSet() { Commodity::setClock(nullptr); }
    } clockSet;
    struct Added {
        uint32_t hours;
        bool bought;
    };
    struct Case {
        const char* what;
        std::vector<Added> held;  // what the frame got, in order, before the threshold is reached
        bool giftComes;           // its box and the frame running for a gift's time
    };
    // (a server's offer may sell a frame for longer than half a gift)
    const uint32_t longSale = 24 * 300;
    const Case cases[] = {
        {"nothing", {}, true},
        {"bought for a day just before", {{24, true}}, true},
        {"won for 12 hours on the wheel", {{12, false}}, true},
        {"bought for many days", {{24 * 60, true}}, true},
        {"bought for longer than half a gift, then 12 hours won", {{longSale, true}, {12, false}}, true},
        {"12 hours won, then bought for longer than half a gift", {{12, false}, {longSale, true}}, true},
        {"bought, won, bought again", {{longSale, true}, {12, false}, {24, true}}, true},
        {"the gift of an older release, given free", {{10000, false}}, false},
        {"the gift of an older release, then bought for a day", {{10000, false}, {24, true}}, false},
    };
    const uint32_t opened = GameModule::of(demo.app).getGameFlow().countElementsOverGames("", true).first;
    Config& config = *demo.app.getConfig();
    Commodities& commodities = GameModule::of(demo.app).getCommodities();
    for (const char* frame : {"gray", "dotted"}) {
        const std::string thresholdKey =
            std::string(frame) == "gray" ? "steam_show_final_enable_after" : "steam_dotted_enable_after";
        const std::string givenKey = std::string("initgame_params_gift_") + frame;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(frame) + ": " + c.what);
            // The case before moved the clock, so each case starts again from the same moment.
            giftClockNow = 1800000000;
            // All three gifts are switched off before the one under test gets its threshold, so a
            // showing can add at most one box.
            for (const char* key : {"steam_disable_repetition_enable_after", "steam_show_final_enable_after",
                                    "steam_dotted_enable_after"})
                config.setString(key, "0");
            config.setString(thresholdKey, std::to_string(opened));
            config.setBool(givenKey, false);
            Commodity* gift = commodities.get(frame);
            ASSERT_NE(gift, nullptr);
            // The commodity object is shared by the cases. Consuming 1 ends a running frame
            // whatever time it has left, as its amount is 1 while it runs and 0 otherwise.
            gift->consume(1);
            ASSERT_EQ(gift->getAmount(), 0u);
            int64_t heldHours = 0;
            for (const Added& added : c.held) {
                gift->add(added.hours, added.bought);
                heldHours += added.hours;
            }
            const std::size_t boxesBefore = demo.app.getDialogManager().waitingCount();
            page.reset();
            show(R"({"game":"main_game_1","results":[{"name":"steam","new":true}]})");
            EXPECT_EQ(demo.app.getDialogManager().waitingCount(), boxesBefore + (c.giftComes ? 1 : 0));
            // The mark is written in both outcomes, when the gift is handed over and when the time
            // already held is accepted in its place.
            EXPECT_TRUE(config.getBool(givenKey)) << "given once, either way";
            // what the player held runs out; the gift goes on
            if (c.giftComes) {
                // Moves one hour past everything held, bought and free together. With 12 hours won
                // that is 13 hours, where a frame without the gift would have run out.
                giftClockNow += (heldHours + 1) * 3600;
                EXPECT_EQ(gift->getAmount(), 1u) << "the gift outlasts what was held";
            }
            // The clock is set from the start and not moved on, so it may go back here: the case
            // of 7200, 12 and 24 hours stood at 7237 and now stands at 5000. Where no box came,
            // the frame still runs on its 10000 free hours.
            giftClockNow = 1800000000 + 5000LL * 3600;
            EXPECT_EQ(gift->getAmount(), 1u) << "still running after half a gift's time";
            // a later new element gives nothing more
            page->grantProgressUnlocks();
            EXPECT_EQ(demo.app.getDialogManager().waitingCount(), boxesBefore + (c.giftComes ? 1 : 0));
        }
    }
}

// A save from before the mark whose frame the earlier release gave at the threshold, now past
// it: whatever is left of that gift, with hours won on top or run out, it is not given again;
// a frame that never got free time (only bought) gets it, as does one that reaches the
// threshold on this page with hours won before.
TEST_F(LayoutReactionResultTest, ASaveFromBeforeTheMarkPastTheThresholdGetsNoSecondFrameGift) {
    struct ClockSet {
        ClockSet() { Commodity::setClock(&giftClock); }
        ~ClockSet() { Commodity::setClock(nullptr); }
    } clockSet;
    // One step of the frame's past. A step with 0 hours lets time pass without adding any, which
    // is how a gift is worn down or run out.
    struct Step {
        int64_t passHours;  // the clock moves on first
        uint32_t hours;     // then the frame gets these (none when 0)
        bool bought;
    };
    struct Case {
        const char* what;
        bool reachedBefore;  // the threshold lies below this page's new element
        std::vector<Step> held;
        bool giftComes;
    };
    // The hours follow from the steps: 10000 given and 6000 passed leave 4000, 9000 passed and 12
    // won leave 1012, and after 10001 nothing is left. The last case holds the free hours but
    // crosses the threshold on this very page, so those hours cannot be an earlier gift.
    const Case cases[] = {
        {"the old gift with 4,000 h left", true, {{0, 10000, false}, {6000, 0, false}}, false},
        {"the old gift with 1,000 h left and 12 h won", true, {{0, 10000, false}, {9000, 12, false}}, false},
        {"the old gift run out", true, {{0, 10000, false}, {10001, 0, false}}, false},
        {"the old gift run out, then 12 h won", true, {{0, 10000, false}, {10001, 12, false}}, false},
        {"bought for a day only (no gift then)", true, {{0, 24, true}}, true},
        {"nothing held", true, {}, true},
        {"12 h won, the threshold reached on this page", false, {{0, 12, false}}, true},
    };
    const uint32_t opened = GameModule::of(demo.app).getGameFlow().countElementsOverGames("", true).first;
    // At least 2 are needed, because opened - 1 is used as a threshold and 0 would switch the gift
    // off.
    ASSERT_GT(opened, 1u);
    Config& config = *demo.app.getConfig();
    Commodities& commodities = GameModule::of(demo.app).getCommodities();
    for (const char* frameName : {"gray", "dotted"}) {
        const std::string thresholdKey =
            std::string(frameName) == "gray" ? "steam_show_final_enable_after" : "steam_dotted_enable_after";
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(frameName) + ": " + c.what);
            giftClockNow = 1800000000;
            for (const char* key : {"steam_disable_repetition_enable_after", "steam_show_final_enable_after",
                                    "steam_dotted_enable_after"})
                config.setString(key, "0");
            // The opened count already includes this page's new element. With 20 opened, a
            // threshold of 19 was met before the page, while 20 is met by this element.
            config.setString(thresholdKey, std::to_string(c.reachedBefore ? opened - 1 : opened));
            for (const LayoutReactionResult::Grant& grant : LayoutReactionResult::kGrants)
                config.setString(grant.givenKey, std::string());  // no mark kept, of any gift
            // The cast is needed for freeSecondsLeft(), which tells free time from bought time;
            // getAmount() shows only whether the frame runs.
            auto* frame = dynamic_cast<CommodityFrame*>(commodities.get(frameName));
            ASSERT_NE(frame, nullptr);
            frame->consume(1);
            // The clock moves before the hours are added, so hours won after the old gift ran out
            // start from that later moment.
            for (const Step& step : c.held) {
                giftClockNow += step.passHours * 3600;
                if (step.hours != 0) frame->add(step.hours, step.bought);
            }
            const int64_t freeBefore = frame->freeSecondsLeft();
            const std::size_t boxesBefore = demo.app.getDialogManager().waitingCount();
            page.reset();
            show(R"({"game":"main_game_1","results":[{"name":"steam","new":true}]})");
            EXPECT_EQ(demo.app.getDialogManager().waitingCount(), boxesBefore + (c.giftComes ? 1 : 0));
            // Free time must grow by the gift's full 36,000,000 seconds or not change at all.
            // Comparing with the value before the showing keeps hours still left from earlier
            // steps out of the result.
            EXPECT_EQ(frame->freeSecondsLeft(), freeBefore + (c.giftComes ? 10000LL * 3600 : 0))
                << "hours given free now";
            EXPECT_TRUE(config.getBool(std::string("initgame_params_gift_") + frameName)) << "marked given";
        }
    }
}

// A save of a release that marks the gifts (it holds the blocker's mark, or another frame's),
// whose threshold was passed before the page showed (the game stopped during the reaction, or
// the threshold lowered): hours won on the wheel before, left or run out, do not stand for the
// gift, which comes once. Only a save without any mark takes them for an earlier release's gift.
TEST_F(LayoutReactionResultTest, ASaveWithTheMarksGetsAFrameGiftPassedBeforeThePageOnce) {
    struct ClockSet {
        ClockSet() { Commodity::setClock(&giftClock); }
        ~ClockSet() { Commodity::setClock(nullptr); }
    } clockSet;
    struct Step {
        int64_t passHours;  // the clock moves on first
        uint32_t hours;     // then the frame gets these (none when 0)
        bool bought;
    };
    // The word "other" stands for the mark of the frame not under test and is turned into its key
    // in the loop, as the key differs between gray and dotted.
    struct Case {
        const char* what;
        const char* mark;  // the gift's mark the save holds (none when null)
        std::vector<Step> held;
        bool giftComes;
    };
    // In the first five cases some mark exists, so 12 free hours are taken for a win and the gift
    // comes. The last case holds the same 12 hours without a mark, and there they count as the
    // earlier gift. Twelve hours with 8 passed leave 4, and 13 passed leave none.
    const Case cases[] = {
        {"12 h won, 4 h left", "initgame_params_gift_disable_repetitions", {{0, 12, false}, {8, 0, false}}, true},
        {"12 h won, run out", "initgame_params_gift_disable_repetitions", {{0, 12, false}, {13, 0, false}}, true},
        {"12 h won, then bought for a day", "initgame_params_gift_disable_repetitions", {{0, 12, false}, {1, 24, true}}, true},
        {"nothing held", "initgame_params_gift_disable_repetitions", {}, true},
        {"12 h won, the other frame's mark held", "other", {{0, 12, false}}, true},
        {"12 h won, no mark at all (an earlier release's gift)", nullptr, {{0, 12, false}}, false},
    };
    const uint32_t opened = GameModule::of(demo.app).getGameFlow().countElementsOverGames("", true).first;
    ASSERT_GT(opened, 1u);
    Config& config = *demo.app.getConfig();
    Commodities& commodities = GameModule::of(demo.app).getCommodities();
    for (const char* frameName : {"gray", "dotted"}) {
        const bool gray = std::string(frameName) == "gray";
        const std::string thresholdKey = gray ? "steam_show_final_enable_after" : "steam_dotted_enable_after";
        const std::string givenKey = std::string("initgame_params_gift_") + frameName;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(frameName) + ": " + c.what);
            giftClockNow = 1800000000;
            // Every threshold and mark is cleared through the page's own list of grants, because a
            // mark left by the case before, even of another gift, would change how the free hours
            // are judged.
            for (const LayoutReactionResult::Grant& grant : LayoutReactionResult::kGrants) {
                config.setString(grant.key, "0");
                config.setString(grant.givenKey, std::string());
            }
            // passed before this page's new element
            config.setString(thresholdKey, std::to_string(opened - 1));
            const std::string otherFrame = gray ? "initgame_params_gift_dotted" : "initgame_params_gift_gray";
            // A null mark has to be skipped before the comparison, since a std::string cannot be
            // made from a null pointer.
            if (c.mark) config.setBool(std::string(c.mark) == "other" ? otherFrame : std::string(c.mark), true);
            auto* frame = dynamic_cast<CommodityFrame*>(commodities.get(frameName));
            ASSERT_NE(frame, nullptr);
            frame->consume(1);
            for (const Step& step : c.held) {
                giftClockNow += step.passHours * 3600;
                if (step.hours != 0) frame->add(step.hours, step.bought);
            }
            const int64_t freeBefore = frame->freeSecondsLeft();
            const std::size_t boxesBefore = demo.app.getDialogManager().waitingCount();
            page.reset();
            show(R"({"game":"main_game_1","results":[{"name":"steam","new":true}]})");
            EXPECT_EQ(demo.app.getDialogManager().waitingCount(), boxesBefore + (c.giftComes ? 1 : 0));
            // The gift adds its full time on top of the free hours still running: with 4 hours
            // left, the frame has 10004 afterwards.
            EXPECT_EQ(frame->freeSecondsLeft(), freeBefore + (c.giftComes ? 10000LL * 3600 : 0)) << "hours given free now";
            EXPECT_TRUE(config.getBool(givenKey)) << "marked given";
            // once: the next new element gives nothing more
            page->grantProgressUnlocks();
            EXPECT_EQ(demo.app.getDialogManager().waitingCount(), boxesBefore + (c.giftComes ? 1 : 0));
            EXPECT_EQ(frame->freeSecondsLeft(), freeBefore + (c.giftComes ? 10000LL * 3600 : 0));
        }
    }
}

// The demo's settings (data/config.txt over the built-in defaults) name every progress gift's
// threshold within the elements its main games hold, in the order the gifts are listed; a
// player who finds every element of the main games gets all of them.
TEST_F(LayoutReactionResultTest, EveryProgressGiftOfTheDemoIsReachedInItsMainGames) {
    // Reads the demo's own settings in place of the fixture's bare defaults. The writable path
    // still points into the temporary folder, so the player's file is not involved.
    std::unique_ptr<Config> settings(new Config());
    settings->setDefaults("1.0", "test");
    settings->setResourcePath(demo.app.resourcePath("config.txt"));
    settings->setWritablePath(dir.path() + "/config.txt");
    settings->load();
    // Replaces the Config made in SetUp, so the reference below is taken only after this line.
    demo.app.setConfig(std::move(settings));
    Config& config = *demo.app.getConfig();
    GameFlow& flow = GameModule::of(demo.app).getGameFlow();
    const uint32_t total = flow.countElementsOverGames("", true).second;
    ASSERT_GT(total, 0u);
    // Starting at 0 also requires the first threshold to be above 0, the value that switches a
    // gift off. Each later one must be strictly greater than the one before it.
    uint32_t previous = 0;
    for (const LayoutReactionResult::Grant& grant : LayoutReactionResult::kGrants) {
        SCOPED_TRACE(grant.commodity);
        // A key without a value is caught here, before getUInt turns it into a number.
        ASSERT_FALSE(config.getString(grant.key).empty());
        const uint32_t threshold = config.getUInt(grant.key);
        EXPECT_GT(threshold, previous) << "after the gift before it";
        EXPECT_LE(threshold, total) << "within the " << total << " elements of the main games";
        previous = threshold;
    }

    // every element of the main games found: the next result page gives every gift
    for (const std::string& name : flow.getPackageList().getChainOf(flow.getPackageList().getFirstGameName(), true)) {
        Game* game = flow.getGame(name);
        ASSERT_NE(game, nullptr) << name;
        game->unlock();
        std::vector<std::string> names;
        // The names are copied out first, so no element is opened while the game's visible
        // elements are being walked through.
        for (const auto& entry : game->getVisibleElements()) names.push_back(entry.first);
        for (const std::string& element : names) game->openElement(element, 0, false);
    }
    // Once opened equals the total, each threshold checked above as no greater than the total is
    // reached, and a single showing must give all three gifts.
    ASSERT_EQ(flow.countElementsOverGames("", true).first, total);
    const std::size_t boxesBefore = demo.app.getDialogManager().waitingCount();
    page.reset();
    show(R"({"game":"main_game_2","results":[{"name":"tool","new":true}]})");
    EXPECT_EQ(demo.app.getDialogManager().waitingCount(), boxesBefore + 3);
    for (const LayoutReactionResult::Grant& grant : LayoutReactionResult::kGrants) {
        Commodity* gift = GameModule::of(demo.app).getCommodities().get(grant.commodity);
        ASSERT_NE(gift, nullptr) << grant.commodity;
        EXPECT_EQ(gift->getAmount(), 1u) << grant.commodity;
    }
}

// An empty description gives a page without results and without a notice. Containers of width 1 or
// 0 leave no room for the pictures, and the page must still keep all three results.
TEST_F(LayoutReactionResultTest, AMissingDescriptionOrTinyContainersAreSafe) {
    show("");
    EXPECT_TRUE(page->getResults().empty());
    EXPECT_FALSE(visible("new_element"));
    // The frames are shrunk after the first showing, because that is what builds the page; the
    // second show() reuses it and lays out its rows in these sizes.
    page->findChild("groups", true)->setFrame(ofRectangle(0, 0, 1, 0));
    page->findChild("elements", true)->setFrame(ofRectangle(0, 0, 0, 0));
    show(R"({"game":"main_game_1","results":[{"name":"steam","new":true},{"name":"fire"},{"name":"air"}]})");
    EXPECT_EQ(page->getResults().size(), 3u);
}

}  // namespace

namespace {

// Fixture for the portrait page. Unlike the landscape one it builds the page in SetUp, sets up no
// Config or shop, and leaves unloading to the tests, since unload() itself posts a message they
// check.
class LayoutReactionResultPortraitTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerAllClasses();
        demo.app.setDocumentRoot(dir.path());
        GameModule::of(demo.app).getGameFlow().init(demo.app.resourcePath("tessel_zorvan.xml"));
        const std::string xml =
            "<Layout name='ReactionResult' width='768' height='1366'>"
            "<Widget name='groups' x='0' y='200' width='768' height='200'/>"
            "<Widget name='elements' x='0' y='600' width='768' height='200'/>"
            "<Widget name='field' width='768' height='1366'/><Text name='title_element'/></Layout>";
        TiXmlDocument document;
        document.Parse(xml.c_str());
        page.reset(new LayoutReactionResultPortrait());
        page->loadXml("", document.RootElement());
    }
    void show(const std::string& description) {
        demo.app.getMessageLists().add("REACTION_RESULT", description);
        page->prepare();
    }
    // Advances the page in steps of 50 ms, so 400 makes 8 updates; a time that is not a multiple
    // of 50 is rounded up to the next step. The step is a new variable each time, so a change made
    // to it by update() does not reach the next one.
    void run(double ms) {
        for (double t = 0; t < ms; t += 50) {
            double step = 50;
            page->update(step);
        }
    }
    // Counts by popping, so the list is empty afterwards and a second call gives 0. An empty text
    // ends the count.
    int count(const std::string& list) {
        int n = 0;
        while (!demo.app.getMessageLists().pop(list).empty()) ++n;
        return n;
    }

    TempDir dir;
    ScopedScreen screen{768, 1366};
    DemoImages demo;
    std::unique_ptr<LayoutReactionResultPortrait> page;
};

// The first three of five group pictures start wholly left of the centre at 384 and the other two
// wholly right of it. The frames are read before any update(), so these are the places the
// pictures slide in from.
TEST_F(LayoutReactionResultPortraitTest, FiveResultsStartThreeLeftAndTwoRight) {
    show(R"({"game":"main_game_1","results":[{"name":"steam"},{"name":"water"},{"name":"fire"},)"
         R"({"name":"earth"},{"name":"air"}]})");
    ASSERT_EQ(page->getRecords().size(), 5u);
    const float centre = 768 / 2.0f;
    for (int k = 0; k < 5; ++k) {
        const ofRectangle start = page->getRecords()[k].group->getFrame();
        if (k < 3)
            EXPECT_LT(start.x + start.width, centre) << k;
        else
            EXPECT_GT(start.x, centre) << k;
    }
    // The name is taken before unload(), which empties the records, and is then compared with the
    // END_REACTION message that unload() posts.
    const std::string firstGroup = page->getRecords()[0].group->getGroup();
    page->unload();
    EXPECT_EQ(demo.app.getMessageLists().pop("END_REACTION"), firstGroup);
}

// Here each result has a record with its own group picture, unlike the landscape page, which makes
// one for each group. Repeats within a group are hidden, so heat, steam and light have three group
// pictures with two visible.
TEST_F(LayoutReactionResultPortraitTest, ResultsOfOneGroupShareOneGroupPictureAndTheTitleNamesEachResult) {
    // coal with fire gives heat and light, both of the group "energy"; steam is of "weather"
    struct Case {
        const char* results;
        const char* title;
        std::vector<std::vector<int>> groupsShown;  // per shown group picture: the records under it
    };
    const Case cases[] = {
        {R"([{"name":"heat","new":true},{"name":"light","new":true}])", "heat, light", {{0, 1}}},
        {R"([{"name":"heat"},{"name":"steam"},{"name":"light"}])", "heat, steam, light", {{0, 2}, {1}}},
        {R"([{"name":"steam"},{"name":"steam"}])", "steam", {{0, 1}}},
        {R"([{"name":"steam"},{"name":"water"}])", "steam, water", {{0}, {1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.results);
        show(std::string(R"({"game":"main_game_1","results":)") + c.results + "}");
        run(400);  // the group pictures have slid in
        EXPECT_EQ(Widget::findLabel(page.get(), "title_element", true)->getText(), c.title);
        const auto& records = page->getRecords();
        // Counts the visible pictures over all records, so an extra one left showing is noticed
        // even if the checks of each group would pass.
        int shown = 0;
        for (const auto& record : records) shown += record.group->isVisible() ? 1 : 0;
        EXPECT_EQ(shown, static_cast<int>(c.groupsShown.size()));
        for (const std::vector<int>& under : c.groupsShown) {
            // the shown picture is the first of its results'; it sits centred over their pictures,
            // and the others of its group lie hidden in the same place (the pictures fly there)
            const ofRectangle group = records[under[0]].group->getFrame();
            EXPECT_TRUE(records[under[0]].group->isVisible());
            float middle = 0;
            for (int k : under) {
                const ofRectangle e = records[k].element->getFrame();
                middle += (e.x + e.width / 2) / static_cast<float>(under.size());
                EXPECT_EQ(records[k].group->getGroup(), records[under[0]].group->getGroup());
                EXPECT_EQ(records[k].group->getFrame(), group) << k;
                if (k != under[0]) EXPECT_FALSE(records[k].group->isVisible()) << k;
            }
            EXPECT_NEAR(group.x + group.width / 2, middle, 0.5f);
        }
        // Ends the showing before the next case starts on the same page object.
        page->unload();
    }
}

// Two backs must send one GROUPS_INITIAL message, and the same page must then work again from the
// start: not leaving, with its elapsed time at 0, and able to send the message once more.
TEST_F(LayoutReactionResultPortraitTest, EachLeaveSendsTheGroupsOnceAndAShowingStartsAfresh) {
    const std::string description = R"({"game":"main_game_1","results":[{"name":"steam","new":true},{"name":"water"}]})";
    show(description);
    run(300);
    EXPECT_GT(page->getElapsed(), 0);
    page->handleCommand("back", {});
    page->handleCommand("back", {});
    run(500);
    EXPECT_TRUE(page->isLeaving());
    // The text runs from the first record's group name to a comma, and the whole message holds one
    // newline. The count after it finds the list empty, so the second back sent nothing.
    const std::string groups = demo.app.getMessageLists().pop("GROUPS_INITIAL");
    EXPECT_EQ(std::count(groups.begin(), groups.end(), '\n'), 1) << groups;
    EXPECT_EQ(groups.substr(0, groups.find(',')), page->getRecords()[0].group->getGroup());
    EXPECT_EQ(count("GROUPS_INITIAL"), 0);

    page->unload();
    EXPECT_FALSE(demo.app.getMessageLists().pop("END_REACTION").empty());
    EXPECT_TRUE(page->getRecords().empty());

    show(description);
    EXPECT_FALSE(page->isLeaving());
    EXPECT_EQ(page->getElapsed(), 0);
    // Back is pressed here without any update() having run, so leaving must work at an elapsed
    // time of 0 too.
    page->handleCommand("back", {});
    EXPECT_EQ(count("GROUPS_INITIAL"), 1);
    page->unload();
}

}  // namespace

namespace {

// Loads the demo's real layout files in place of the small ones written into the fixtures, so a
// widget name missing from the data would show up here.
TEST(ReactionDemoLayouts, BothPagesLoadFromTheDemoData) {
    TempDir dir;
    ScopedScreen screen{1366, 768};
    DemoImages demo;
    registerAllClasses();
    demo.app.setDocumentRoot(dir.path());
    GameModule::of(demo.app).getGameFlow().init(demo.app.resourcePath("tessel_zorvan.xml"));
    const std::string description =
        R"({"game":"main_game_1","elements":[{"name":"water","rect":"100,100,80,80"},)"
        R"({"name":"fire","rect":"300,100,80,80"}],"results":[{"name":"steam","new":true}],)"
        R"("properties":[{"name":"heat","value":"5"}],"sources":["water","fire"],"cost":1})";

    // The reaction page takes its description from REACTION_ELEMENTS. The test posts nothing for
    // the result page, so storeResultAndLeave() has to pass the result on before that page is
    // prepared.
    LayoutReaction reaction;
    reaction.loadXmlFile("reaction.xml");
    demo.app.getMessageLists().add("REACTION_ELEMENTS", description);
    reaction.prepare();
    // The description names two elements and one result, three in all.
    EXPECT_EQ(reaction.getPictures().size(), 3u);
    reaction.storeResultAndLeave();
    reaction.unload();

    LayoutReactionResultLandscape result;
    result.loadXmlFile("reaction_result.xml");
    result.prepare();
    EXPECT_EQ(result.getTitle(), "steam");
    EXPECT_EQ(result.getNewCount(), 1);
    EXPECT_TRUE(result.findChild("new_element", true)->isVisible());
    EXPECT_TRUE(result.findChild("property_heat", true)->isVisible());
    // The cast checks that the layout's quote node was built as a QuoteWidget and not as some
    // other widget of the same name.
    EXPECT_NE(dynamic_cast<QuoteWidget*>(result.findChild("quote", true)), nullptr);
    result.unload();
}

}  // namespace
