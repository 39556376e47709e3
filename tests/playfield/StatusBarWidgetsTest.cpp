// The status-bar widgets, the reset control and the toolbar button over a small game written
// to a temporary folder: counters with their flash, progress, light display, commodity item,
// quest end message, puzzle target, reset buttons and the tap picture's use count.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <FreeImage.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "GameWorld.h"
#include "TempDir.h"
#include "app/Application.h"
#include "app/Config.h"
#include "effects/AnimationController.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/ConditionClasses.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameRegistry.h"
#include "game/Notifications.h"
#include "graphics/ImageManager.h"
#include "title/TitleRegistry.h"
#include "core/Command.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "gui/JButton.h"
#include "gui/Label.h"
#include "gui/ProgressBarWidget.h"
#include "playfield/PaneControllerWidget.h"
#include "playfield/ResetControl.h"
#include "playfield/StatusBarWidgets.h"
#include "playfield/ToolbarButton.h"
#include "desktop/SteamDevice.h"
#include "shop/FlashColor.h"
#include "utils/XmlUtils.h"

namespace {

using gametest::writeFile;

// testClock reads this on each call, so the time stays put unless a test assigns a new value.
int64_t clockNow = 1700000000;
int64_t testClock() { return clockNow; }

using Recorder = gametest::EventCounter;

// Pictures decoded to pixels only: no texture, no GL context needed.
class PixelsOnly : public ImageFileLoader {
public:
    // Ignores the last argument and only decodes, which lets the image manager count uses of a
    // picture without a window.
    int load(ScalingImage& image, const std::string& path, bool) override { return loadPixels(image, path); }
};

// One main game of four elements in two groups ("a" and "b" to start with), a quest, and the
// commodities "mana" and "key".
class StatusBarTest : public gametest::GameWorldTest {
protected:
    // Order matters here: the classes are registered before anything is created by name, the files
    // are written before init reads the list, and a current game is chosen before a widget asks
    // for its counts. The start elements "a" and "b" are both in group "g", so the tests begin
    // with 2 of 4 elements and 1 of 2 groups found.
    void SetUp() override {
        registerAllClasses();
        registerGameClasses();
        registerCommodityClasses();
        setUpWorld(&testClock);
        app.setResourceRoot(dir.path());
        app.setAspectFolder("a");
        registry.loadText("<Commodities><Commodity name='mana'/><Commodity name='key'/></Commodities>", "test");
        writeFile(dir.path() + "/elements.xml",
                  "<Elements><Element group='g'>a</Element><Element group='g'>b</Element>"
                  "<Element group='g'>c</Element><Element group='h'>d</Element></Elements>");
        writeFile(dir.path() + "/reactions.csv", "a,b,c\na,c,d\n");
        writeFile(dir.path() + "/list.xml",
                  "<Game><Package name='main_a' file='a.xml' unlocked='1'/></Game>");
        // The targetElement property is what the goal line prints in its message.
        writeFile(dir.path() + "/a.xml",
                  "<Episode version='2'><Layout/><GameType>main</GameType><Elements>elements.xml</Elements>"
                  "<Reactions type='csv'>reactions.csv</Reactions><Save>a_save.xml</Save>"
                  "<Start><Element>a</Element><Element>b</Element></Start><Actions/>"
                  "<Properties><Property key='targetElement'>d</Property></Properties></Episode>");
        flow.reset(new GameFlow);
        GameFlow::setInstance(flow.get());
        flow->init(dir.path() + "/list.xml");
        flow->setCurrentGame("main_a");
        // The two flash records are shared by all counters of a class and outlive a test, so one
        // left running would colour the counters of the next test.
        BaseStatusBarElements::sharedFlash() = FlashColorRecord();
        BaseStatusBarGroups::sharedFlash() = FlashColorRecord();
    }
    // The widgets go first, while the game they were prepared for still exists. The global pointer
    // is cleared before the flow is deleted, so it does not point at a dead object.
    void TearDown() override {
        widgets.clear();
        GameFlow::setInstance(nullptr);
        flow.reset();
        GameWorldTest::TearDown();
    }

    // A prepared widget of the class named by the root tag.
    template <class T>
    T* load(const std::string& xml) {
        TiXmlDocument document;
        EXPECT_TRUE(parseXmlText(xml, &document));
        std::unique_ptr<Widget> widget(createWidget(document.RootElement()->Value()));
        T* typed = dynamic_cast<T*>(widget.get());
        EXPECT_NE(typed, nullptr) << xml;
        if (!typed) return nullptr;
        widget->loadXml("", document.RootElement());
        widget->prepare();
        widgets.push_back(std::move(widget));
        return typed;
    }
    // Runs count updates of ms milliseconds each. Every round passes a fresh local, so nothing
    // that update may do to its argument reaches the next frame.
    static void frames(Widget* widget, int count, double ms) {
        for (int i = 0; i < count; ++i) {
            double elapsed = ms;
            widget->update(elapsed);
        }
    }
    // The "(no label)" text makes a missing label fail a comparison visibly, where an empty string
    // could pass for a cleared one.
    static std::string text(Widget* parent, const std::string& name) {
        Label* label = Widget::findLabel(parent, name, true);
        return label ? label->getText() : std::string("(no label)");
    }

    std::unique_ptr<GameFlow> flow;
    // Declared after the flow, so the widgets are destroyed before it even when members are torn
    // down by the destructor alone.
    std::vector<std::unique_ptr<Widget>> widgets;
};

}  // namespace

// Three half-periods over 1500 ms last 500 ms each. The first fades from the flash colour to the
// label colour, the second goes back towards the flash colour, and so on in turn. The test sets
// elapsed by hand; it is the blend call that moves the record on to the next half-period.
TEST(FlashColor, BlinksOverTheLabelColourForItsHalfPeriods) {
    FlashColorRecord record;
    EXPECT_EQ(blendFlashColor(record, 0xFF00FF00u), 0xFF00FF00u);  // inactive
    record.start(0xFFFF0000u, 3, 1500.0);
    EXPECT_EQ(blendFlashColor(record, 0xFF00FF00u), 0xFFFF0000u);  // red at once
    record.elapsed = 250;                                           // half-way back
    // At 250 of 500 ms the red channel is half of 255, cut down to 127, which is 7F; the opaque
    // alpha is the same in both colours and stays.
    EXPECT_EQ(blendFlashColor(record, 0xFF000000u), 0xFF7F0000u);
    record.elapsed = 500;  // second half-period: from the label colour towards red
    EXPECT_EQ(blendFlashColor(record, 0xFF000000u), 0xFF000000u);
    EXPECT_EQ(record.index, 1);
    record.elapsed = 500;
    // Called only to step from the second half-period to the third, so its colour is not checked.
    blendFlashColor(record, 0xFF000000u);
    record.elapsed = 500;  // after the third half-period the record ends
    EXPECT_EQ(blendFlashColor(record, 0xFF000000u), 0xFF000000u);
    EXPECT_FALSE(record.active);

    // None of these gives a usable half-period, so the label colour must come back and the record
    // must end at once. NaN is listed separately because it fails every ordering comparison, and a
    // plain check for zero or less would let it through.
    for (double duration : {0.0, -5.0, std::nan("")}) {
        FlashColorRecord broken;
        broken.start(0xFFFF0000u, 3, duration);
        EXPECT_EQ(blendFlashColor(broken, 0xFF112233u), 0xFF112233u);
        EXPECT_FALSE(broken.active);
    }
    FlashColorRecord none;
    // With zero blinks there is no half-period to divide the duration into.
    none.start(0xFFFF0000u, 0, 1500);
    EXPECT_EQ(blendFlashColor(none, 0xFF112233u), 0xFF112233u);
}

// The flash record belongs to the class and not to a counter: one event turns both counters red,
// and each counter's update pushes the same record forward.
TEST_F(StatusBarTest, CountersColourTheFoundCountDuringTheirSharedFlash) {
    StatusBarElements* first = load<StatusBarElements>(
        "<StatusBarElements alias='%s of %s'><Text name='value' color='FFFFFFFF'/></StatusBarElements>");
    StatusBarElements* second = load<StatusBarElements>(
        "<StatusBarElements alias='%s/%s'><Text name='value'/></StatusBarElements>");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->getFound(), 2u);
    EXPECT_EQ(first->getTotal(), 4u);
    // Only the found count is wrapped in the colour tag; the rest of the format keeps the label's
    // colour.
    EXPECT_EQ(text(first, "value"), "{{color=ffffffff}}2{{/color}} of 4");

    // Posting acts at once, so the text is already red before a frame has run.
    EventDispatcher::instance().post("event_update_statusbar", nullptr);
    EXPECT_EQ(text(first, "value"), "{{color=ffff0000}}2{{/color}} of 4");
    EXPECT_EQ(text(second, "value"), "{{color=ffff0000}}2{{/color}}/4");
    // both counters advance the shared flash: 750 frames-worth of 1500 ms
    for (int i = 0; i < 15; ++i) {
        frames(first, 1, 50);
        frames(second, 1, 50);
    }
    EXPECT_FALSE(BaseStatusBarElements::sharedFlash().active);
    // the second counter's update ended the flash; the first catches up on its next frame
    frames(first, 1, 16);
    EXPECT_EQ(text(first, "value"), "{{color=ffffffff}}2{{/color}} of 4");
    EXPECT_EQ(text(second, "value"), "{{color=ffffffff}}2{{/color}}/4");

    // the group counter has its own flash: 1 of the 2 shown groups found
    StatusBarGroups* groups = load<StatusBarGroups>(
        "<StatusBarGroups alias='%s/%s'><Text name='value'/></StatusBarGroups>");
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(groups->getFound(), 1u);
    EXPECT_EQ(groups->getTotal(), 2u);
    // This counter was loaded after the event, and the elements' flash must not have started the
    // groups' one.
    EXPECT_FALSE(BaseStatusBarGroups::sharedFlash().active);
}

// One count per game: the counters show the current game's own elements and groups (the
// count its episode menu shows), never those of the chain it belongs to or of another game.
TEST_F(StatusBarTest, CountersShowTheCurrentGamesOwnCount) {
    writeFile(dir.path() + "/elements_b.xml",
              "<Elements><Element group='k'>e</Element><Element group='k'>f</Element>"
              "<Element group='m'>g</Element></Elements>");
    writeFile(dir.path() + "/reactions_b.csv", "e,f,g\n");
    writeFile(dir.path() + "/list.xml",
              "<Game><Package name='main_a' file='a.xml' unlocked='1' next='main_b'/>"
              "<Package name='main_b' file='b.xml' unlocked='1'/>"
              "<Package name='quest_q' file='q.xml' unlocked='1'/></Game>");
    // Both games start with "e" alone: 1 of 3 elements, and of the groups "k" and "m" only "k" is
    // found.
    for (const char* name : {"b", "q"})
        writeFile(dir.path() + "/" + name + ".xml",
                  std::string("<Episode version='2'><Layout/><GameType>") + (name[0] == 'q' ? "quest" : "main") +
                      "</GameType><Elements>elements_b.xml</Elements><Reactions type='csv'>reactions_b.csv</Reactions>"
                      "<Save>" + name + "_save.xml</Save><Start><Element>e</Element></Start><Actions/></Episode>");
    // Replaces the fixture's flow, which has already read the shorter list. The global pointer is
    // set again straight away, and no widget has been loaded yet that could still rely on the old
    // flow.
    flow.reset(new GameFlow);
    GameFlow::setInstance(flow.get());
    flow->init(dir.path() + "/list.xml");
    struct Case {
        const char* game;
        // Each pair is the found count followed by the total.
        uint32_t elements[2];
        uint32_t groups[2];
    };
    const Case cases[] = {
        {"main_a", {2, 4}, {1, 2}},   // the chain's union would be 7 elements
        {"quest_q", {1, 3}, {1, 2}},  // never the main game's count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        // Must come before the two loads, because they prepare the counters and the counts are
        // read for the game that is current then.
        flow->setCurrentGame(c.game);
        StatusBarElements* elements =
            load<StatusBarElements>("<StatusBarElements alias='%s/%s'><Text name='value'/></StatusBarElements>");
        StatusBarGroups* groups =
            load<StatusBarGroups>("<StatusBarGroups alias='%s/%s'><Text name='value'/></StatusBarGroups>");
        ASSERT_TRUE(elements && groups);
        EXPECT_EQ(elements->getFound(), c.elements[0]);
        EXPECT_EQ(elements->getTotal(), c.elements[1]);
        EXPECT_EQ(groups->getFound(), c.groups[0]);
        EXPECT_EQ(groups->getTotal(), c.groups[1]);
        // Ties the counters to the flow's own count, so the two cannot drift apart unnoticed.
        const GameFlow::ElementCounts own = flow->countGameElements(c.game);
        EXPECT_EQ(own, GameFlow::ElementCounts(c.elements[0], c.elements[1])) << "the menus' count";
    }
}

TEST_F(StatusBarTest, ProgressPercentAndAMissingLabelOrGame) {
    StatusBarProgress* progress =
        load<StatusBarProgress>("<StatusBarProgress alias='%d%%'><Text name='value'/></StatusBarProgress>");
    ASSERT_NE(progress, nullptr);
    Game* game = flow->getCurrentGame();
    // Recomputes the expected value from the game with whole-number division, so 1 of 3 gives 33
    // and not 33.3. An empty total gives 0 and avoids a division by zero.
    auto percent = [game] {
        const std::pair<int32_t, int32_t> counts = game->getProgress(false, false, false);
        return counts.second > 0 ? counts.first * 100 / counts.second : 0;
    };
    EXPECT_EQ(text(progress, "value"), std::to_string(percent()) + "%");
    game->openElement("c", 0, true);  // posts "event_element_opened"
    // No frame runs in between: the event alone must refresh the text.
    EXPECT_EQ(text(progress, "value"), std::to_string(percent()) + "%");
    // no label: nothing to write, no crash
    EXPECT_NE(load<StatusBarProgress>("<StatusBarProgress alias='%d'/>"), nullptr);
    // a format from data holding conversions it has no arguments for keeps them as text
    StatusBarProgress* odd =
        load<StatusBarProgress>("<StatusBarProgress alias='%s %n %d'><Text name='value'/></StatusBarProgress>");
    // The number goes to the first conversion and the rest stays literal. Handing such a string to
    // printf would read arguments that were never passed, and %n would even write through one of
    // them.
    EXPECT_EQ(text(odd, "value"), std::to_string(percent()) + " %n %d");
}

// Covers the step text, the bar, the warning at low light and the unlimited mode. The widget
// follows the config as it changes, so the test switches values in place and sets them back before
// the next part.
TEST_F(StatusBarTest, LightStatTextBarAndLowLightFlash) {
    Config* config = app.getConfig();
    config->setUInt("lightpower_max_power", 100);
    config->setUInt("initgame_params_light_type", 1);
    config->setUInt("lightpower_inc_by_advanced_new", 10);
    const std::string xml =
        "<StatusBarPentagram><ProgressBarWidget name='pentagram_progress'/><Text name='pentagram_stat'/>"
        "<Text name='pentagram_more'/><Widget><Text name='label_infinity'/>"
        "<AnimController name='flash_on' autoPlay='0'><EfxWait time='10'/></AnimController>"
        "<AnimController name='flash_off' autoPlay='0'><EfxWait time='10'/></AnimController></Widget>"
        "</StatusBarPentagram>";
    StatusBarPentagram* light = load<StatusBarPentagram>(xml);
    ASSERT_NE(light, nullptr);
    const uint32_t increment = flow->getLightIncrement() & 0xFF;
    // All the expected texts below are built on steps of 10, so a different increment stops the
    // test here with a clear reason.
    ASSERT_EQ(increment, 10u) << "the default light increment this test is written for";
    struct Case {
        double percent;
        const char* stat;
    } cases[] = {{80, "8/10"}, {79.6, "8/10"}, {79, "7/10"}, {100, "10/10"}, {0, "0/10"}, {std::nan(""), "0/10"}};
    // The percent is rounded to whole points first and then divided by the step, dropping the
    // remainder: 79.6 becomes 80 and gives 8, while 79 gives 7. NaN counts as no light.
    for (const Case& c : cases) {
        light->showPower(c.percent);
        EXPECT_EQ(text(light, "pentagram_stat"), c.stat) << c.percent;
    }
    // an increment of 0 counts every point as a step
    config->setUInt("lightpower_inc_by_advanced_new", 0);
    light->showPower(80);
    EXPECT_EQ(text(light, "pentagram_stat"), "80/100");
    config->setUInt("lightpower_inc_by_advanced_new", 10);
    light->showPower(80);
    // The bar works from 0 to 1, so 80 of 100 points become 0.8.
    EXPECT_DOUBLE_EQ(dynamic_cast<ProgressBarWidget*>(light->findChild("pentagram_progress", false))->getValue(), 0.8);

    auto* on = dynamic_cast<AnimationController*>(light->findChild("flash_on", true));
    auto* off = dynamic_cast<AnimationController*>(light->findChild("flash_off", true));
    ASSERT_TRUE(on && off);
    // A value of 5 counts as low light and 6 does not. Crossing back stops the warning animation
    // and plays the one that ends it, so the two do not run together.
    light->updateButton(5);
    EXPECT_TRUE(on->isPlaying());
    light->updateButton(6);
    EXPECT_FALSE(on->isPlaying());
    EXPECT_TRUE(off->isPlaying());

    // unlimited light: no recharge line and no stat text, the infinity label shows
    config->setUInt("initgame_params_light_type", 3);
    light->updateButton(100);
    light->updateMoreLight();
    EXPECT_FALSE(light->findChild("pentagram_more", false)->isVisible());
    EXPECT_FALSE(light->findChild("pentagram_stat", false)->isVisible());
    EXPECT_TRUE(light->findChild("label_infinity", true)->isVisible());
    config->setUInt("initgame_params_light_type", 1);
    // Going back to limited light must hide the infinity label again; the switch works in both
    // directions.
    light->updateButton(100);
    EXPECT_FALSE(light->findChild("label_infinity", true)->isVisible());
}

// The two icons exclude each other: one shows while the commodity is held, the other while it is
// not. A name the registry does not know hides the whole item, since "not held" would be a
// misleading answer.
TEST_F(StatusBarTest, ItemShowsWhetherTheCommodityIsHeldAndHidesForUnknownOnes) {
    const char* icons = "<Widget name='icon_on'/><Widget name='icon_off'/>";
    StatusBarItem* key = load<StatusBarItem>(std::string("<StatusBarItem commodity='key'>") + icons + "</StatusBarItem>");
    StatusBarItem* unknown =
        load<StatusBarItem>(std::string("<StatusBarItem commodity='nope'>") + icons + "</StatusBarItem>");
    ASSERT_TRUE(key && unknown);
    EXPECT_FALSE(unknown->isVisible());
    EXPECT_TRUE(key->isVisible());
    EXPECT_FALSE(key->findChild("icon_on", true)->isVisible());
    EXPECT_TRUE(key->findChild("icon_off", true)->isVisible());
    registry.get("key")->add(1, false);  // posts "commodity_cgf_changed"
    // The icons have changed without a frame or a second prepare, through the change event alone.
    EXPECT_TRUE(key->findChild("icon_on", true)->isVisible());
    EXPECT_FALSE(key->findChild("icon_off", true)->isVisible());
}

// Three small widgets in a row: the quest message swaps places with the progress display once the
// quest is done, the goal prints the target element, and the offer box stays away without an
// offer.
TEST_F(StatusBarTest, QuestEndMessageGoalAndOfferBox) {
    StatusBarQuestEndMsg* quest = load<StatusBarQuestEndMsg>(
        "<StatusBarQuestEndMsg><Text name='text'/><Widget name='progress'/></StatusBarQuestEndMsg>");
    ASSERT_NE(quest, nullptr);
    EXPECT_FALSE(quest->findChild("text", true)->isVisible());
    EXPECT_TRUE(quest->findChild("progress", true)->isVisible());
    // The event carries no data, so the status has to be stored in the game before the event is
    // posted; the widget reads it from there.
    flow->getCurrentGame()->set("game_status", "QUEST_DONE");
    EventDispatcher::instance().post("game_status_change", nullptr);
    EXPECT_TRUE(quest->findChild("text", true)->isVisible());
    EXPECT_FALSE(quest->findChild("progress", true)->isVisible());
    EXPECT_EQ(text(quest, "text"), "QUEST_DONE");

    StatusBarGoal* goal = load<StatusBarGoal>("<StatusBarGoal msg_alias='make %s!'><Text name='text'/></StatusBarGoal>");
    ASSERT_NE(goal, nullptr);
    // The "d" comes from the targetElement property written in SetUp.
    EXPECT_EQ(text(goal, "text"), "make d!");

    // no offer runs: the box hides itself
    StatusBarActionBox* box = load<StatusBarActionBox>("<StatusBarActionBox><Text name='timer'/></StatusBarActionBox>");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->getTimeLeft(), 0);
}

// The control gathers the reset buttons inside its container, shows or hides them on command and
// posts the matching event. Effects that are running block showing, and the control keeps count of
// them from the start and finish commands.
TEST_F(StatusBarTest, ResetControlPostsShowAndHideAndWaitsForRunningEffects) {
    // Created before the control, so no event it posts can be missed.
    Recorder events({"show_resets", "hide_resets"});
    std::unique_ptr<Widget> page(new Widget("page"));
    TiXmlDocument document;
    // The list holds a direct reset button, an entry without one and a reset nested one level
    // deeper. The middle entry is skipped and the nested one is found, which makes two.
    ASSERT_TRUE(parseXmlText(
        "<Widget><Widget name='list'><Widget><Button name='reset'/></Widget><Widget/>"
        "<Widget><Widget><Widget name='reset'/></Widget></Widget></Widget>"
        "<ResetControl name='control' handler='resets' container='list' show='show_resets' hide='hide_resets'/>"
        "</Widget>",
        &document));
    page->loadXml("", document.RootElement());
    auto* control = dynamic_cast<ResetControl*>(page->findChild("control", true));
    ASSERT_NE(control, nullptr);
    page->prepare();
    ASSERT_EQ(control->getResetButtons().size(), 2u);
    EXPECT_FALSE(control->getResetButtons()[0]->isVisible());

    // Sends a command to the handler name "resets"; the result tells whether the control took it.
    auto send = [](const std::string& name) { return CommandHandler::dispatch(Command(name, {}, "resets")); };
    // The first toggle shows and the second hides, so the control ends hidden as it began.
    EXPECT_TRUE(send("toggle"));
    EXPECT_TRUE(send("toggle"));
    EXPECT_EQ(events.seen, (std::vector<std::string>{"show_resets", "hide_resets"}));

    // Two starts and one finish leave one effect running. These commands are counted although they
    // answer false.
    EXPECT_FALSE(send("eff_start"));
    EXPECT_FALSE(send("eff_start"));
    EXPECT_FALSE(send("eff_finished"));
    // The command is accepted, yet the buttons stay hidden while the count is above 0.
    EXPECT_TRUE(send("show"));
    EXPECT_FALSE(control->isShown());
    EXPECT_FALSE(send("eff_finished"));
    // A count that fell to -1 here would be out of step with the next effect that starts.
    EXPECT_FALSE(send("eff_finished"));  // nothing running: stays at 0
    EXPECT_EQ(control->getRunningEffects(), 0);
    EXPECT_TRUE(send("show"));
    EXPECT_TRUE(control->isShown());
    EXPECT_FALSE(send("unknown"));

    page->deactivate();
    EXPECT_FALSE(send("toggle"));  // the handler name is given up

    // shown at start: the collected buttons show without an event
    events.seen.clear();
    // A second page with its own list, so the start-up case does not inherit buttons or state from
    // the first.
    std::unique_ptr<Widget> second(new Widget("page2"));
    TiXmlDocument again;
    ASSERT_TRUE(parseXmlText("<Widget><Widget name='list'><Widget><Widget name='reset'/></Widget></Widget>"
                             "<ResetControl name='c' container='list' showStartup='1' show='show_resets'/></Widget>",
                             &again));
    second->loadXml("", again.RootElement());
    second->prepare();
    auto* shown = dynamic_cast<ResetControl*>(second->findChild("c", true));
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->getResetButtons().size(), 1u);
    EXPECT_TRUE(shown->getResetButtons()[0]->isVisible());
    // The show event is configured here as well, but starting shown must not post it.
    EXPECT_TRUE(events.seen.empty());
}

// Follows the use count of the tap picture through loading, unloading, preparing again and
// destruction. It must be 1 while the button holds the picture and 0 afterwards, whichever way the
// button lets go.
TEST_F(StatusBarTest, ToolbarButtonTapPictureTimeAndBalancedUseCount) {
    FIBITMAP* bitmap = FreeImage_Allocate(4, 4, 32);
    // The folder "r" matches the variant name set below, and the rest of the path is the picture
    // name the button asks for.
    std::filesystem::create_directories(dir.path() + "/resolution/r/toolbar");
    FreeImage_Save(FIF_PNG, bitmap, (dir.path() + "/resolution/r/toolbar/tap.png").c_str(), 0);
    FreeImage_Unload(bitmap);
    std::unique_ptr<ImageManager> images(new ImageManager());
    images->setVariant(0, {"r", 1.0f});
    images->setFileLoader(new PixelsOnly());
    // The loader must be in place before the button is loaded, because that is when the picture is
    // read.
    app.setImageManager(std::move(images));
    // The app owns the manager from here on, and the local pointer is empty after the move, so the
    // manager is fetched back from the app.
    ImageManager* manager = app.getImageManager();

    uint32_t uses = 0;
    {
        ToolbarButton* button =
            load<ToolbarButton>("<ToolbarButton name='b' x='0' y='0' width='100' height='40'/>");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getTapName(), "/toolbar/tap.png");
        ASSERT_NE(button->getTapImage(), nullptr);
        // textures loaded a second time do not take the picture twice
        button->loadTextures(false);
        // The count is written through the last argument. A second take without a matching release
        // would leave the picture in use for good.
        ASSERT_TRUE(manager->findEntry("/toolbar/tap.png", false, 0, nullptr, &uses));
        EXPECT_EQ(uses, 1u);

        button->touchDown(ofPoint(50, 20));
        // The button is 100 wide, so x = 500 lies outside: a press counts as a tap only when it is
        // released on the button.
        button->touchUp(ofPoint(500, 20));  // released outside
        EXPECT_EQ(button->getTapTimeLeft(), 0);
        button->touchDown(ofPoint(50, 20));
        button->touchUp(ofPoint(50, 20));
        // A tap shows the picture for 300 ms; two frames of 100 ms leave 100.
        EXPECT_EQ(button->getTapTimeLeft(), 300);
        frames(button, 2, 100);
        EXPECT_EQ(button->getTapTimeLeft(), 100);

        button->unload();
        // The entry is still found after the unload: the manager keeps the picture, only its use
        // count has dropped to 0.
        ASSERT_TRUE(manager->findEntry("/toolbar/tap.png", false, 0, nullptr, &uses));
        EXPECT_EQ(uses, 0u);
        EXPECT_EQ(button->getTapImage(), nullptr);
        button->prepare();
        // No unload comes first, so the destructor itself has to give the picture back. The button
        // pointer is dead from here, which is why the block ends.
        widgets.clear();  // destroyed while holding the picture again
    }
    ASSERT_TRUE(manager->findEntry("/toolbar/tap.png", false, 0, nullptr, &uses));
    EXPECT_EQ(uses, 0u);
    // no tap picture at all
    ToolbarButton* plain = load<ToolbarButton>("<ToolbarButton tap=''/>");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getTapImage(), nullptr);
}

// The control keeps a stack of requested panes. A change adds a request, "back" takes the latest
// one off, and the pane on top is shown; with the stack empty the starting pane returns.
TEST_F(StatusBarTest, PaneControlStacksRequestsAndUnwindsThemWithBack) {
    StatusBarControl* control = load<StatusBarControl>(
        "<StatusBarControl handler='bar' events='bar_pane'>"
        "<PaneController name='controller' default='main'>"
        "<Widget name='main'/><Widget name='search'/>"
        "<Widget name='log'><Properties><Property key='toggle'>1</Property></Properties></Widget>"
        "</PaneController></StatusBarControl>");
    ASSERT_NE(control, nullptr);
    auto* panes = dynamic_cast<PaneControllerWidget*>(control->findChild("controller", true));
    ASSERT_NE(panes, nullptr);
    // Runs frames until the pane change is over. The limit of 200 frames makes a change that never
    // ends fail the checks after it and not hang the test.
    auto settle = [&] {
        for (int i = 0; i < 200 && panes->isBusy(); ++i) frames(control, 1, 50);
    };
    settle();
    // Remembered as the reference for a fully unwound stack.
    const std::string start = panes->getCurrentPane();

    auto send = [](const std::string& name, std::vector<std::string> params) {
        return CommandHandler::dispatch(Command(name, params, "bar"));
    };
    // A change without a pane name and a command of another name are both refused, and neither may
    // leave a request behind.
    EXPECT_FALSE(send("change", {}));
    EXPECT_FALSE(send("other", {"search"}));
    EXPECT_TRUE(send("change", {"search"}));
    settle();
    EXPECT_EQ(panes->getCurrentPane(), "search");
    EXPECT_EQ(control->getRequestCount(), 1);
    EXPECT_TRUE(send("change", {"search"}));  // asked again: stacked
    EXPECT_EQ(control->getRequestCount(), 2);
    EXPECT_TRUE(send("change", {"back"}));
    settle();
    // The stack held "search" twice, so after one step back the remaining request still asks for
    // the same pane.
    EXPECT_EQ(panes->getCurrentPane(), "search");  // only unwound one request
    EXPECT_EQ(control->getRequestCount(), 1);
    const std::vector<std::string> back{"back"};
    // The event hands over a pointer to the parameters, so the vector has to outlive the call.
    EventDispatcher::instance().post("bar_pane", nullptr, &back);  // the event does the same
    settle();
    EXPECT_EQ(panes->getCurrentPane(), start);
    EXPECT_EQ(control->getRequestCount(), 0);

    // a toggling pane closes when asked for again
    EXPECT_TRUE(send("change", {"log"}));
    settle();
    EXPECT_EQ(panes->getCurrentPane(), "log");
    // Asked for a second time, the pane closes and the starting pane is back without a "back"
    // request.
    EXPECT_TRUE(send("change", {"log"}));
    settle();
    EXPECT_EQ(panes->getCurrentPane(), start);

    const std::vector<std::string> none;
    EventDispatcher::instance().post("bar_pane", nullptr, &none);  // no pane named: ignored
    control->unload();
    // Unloading gives up the handler name, so the command finds nobody, although the widget itself
    // lives on in the list until TearDown.
    EXPECT_FALSE(send("change", {"search"}));
}
