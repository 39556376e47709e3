// The mini game's tutorial steps, read from a conditions file into the main object and run by
// the world's frame loop on two pages: the groups, the states, where an arrow may show, the
// inventory chain, the bottle step's precondition and clicks, the back step's timer, the
// chest and boss-fight steps, the heal step's silence, a step without commands, events passed
// on to the steps after, and the states in the save.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RPGActorWorld.h"
#include "ScopedScreen.h"
#include "core/CommandHandler.h"
#include "game/GameFlow.h"
#include "gui/Dialog.h"
#include "gui/DialogManager.h"
#include "gui/JButton.h"
#include "gui/Layout.h"
#include "gui/LayoutManager.h"
#include "rpg/RPGBottleControl.h"
#include "rpg/RPGItem.h"
#include "rpg/RPGTutorialCondition.h"
#include "rpg/RPGWorld.h"
#include "rpg/RpgRegistry.h"
#include "rpg/TutorialBossFight.h"
#include "rpg/TutorialButton.h"
#include "rpg/TutorialChest.h"
#include "screens/TutorialPopup.h"
#include "utils/XmlUtils.h"

namespace {

using namespace rpg;

// A popup that only records what a step shows; removeAll takes everything off.
class TutorialStepsRecorder : public TutorialPopup {
public:
    struct Shown {
        std::string text;
        int direction = 0;
        Widget* target = nullptr;
    };
    void showByProperty(const std::string& name, const std::string& textKey, Widget* widget,
                        const ofPoint& offset) override {
        if (!widget) return;
        showAtWidget(name, textKey, tutorialDirectionFromName(widget->getOr("tutorial_direction", std::string())),
                     widget, offset);
    }
    void showAtWidget(const std::string& name, const std::string& textKey, int direction, Widget* widget,
                      const ofPoint& offset) override {
        if (!widget) return;
        showing[name] = Shown{textKey, direction, widget};
        shows.push_back(name);
    }
    void removeAll() override { showing.clear(); }

    std::map<std::string, Shown> showing;
    std::vector<std::string> shows;
};

const char* const kTutorialPages = R"(<Layouts>
<Layout name="RPGGame" xml="game.xml"/><Layout name="RPGInventory" xml="inventory.xml"/></Layouts>)";

// The world's page: the head-up buttons, the way back, another button posting the back event,
// the boss bar's zone and a layer for chests.
const char* const kTutorialGamePage = R"(<Layout>
<Widget name="boost" x="926" y="24" width="88" height="88">
  <Properties><Property key="tutorial_direction">down</Property></Properties></Widget>
<Widget name="heal" x="1030" y="24" width="88" height="88"/>
<Button name="back" x="24" y="24" width="220" height="72"><Event id="e_back_button_press"/></Button>
<Button name="close" x="300" y="24" width="72" height="72"><Event id="e_back_button_press"/></Button>
<RPGBottleControl name="bottle_mana" x="1150" y="24" width="88" height="120" bottle="1"><Button name="btn" width="88" height="88"/></RPGBottleControl>
<RPGBottleControl name="bottle_health" x="1254" y="24" width="88" height="120" bottle="2"><Button name="btn" width="88" height="88"/></RPGBottleControl>
<Widget name="inventory" x="24" y="660" width="88" height="88"/>
<Widget name="boss_bar" x="233" y="640" width="900" height="110"><Widget name="zone" x="240" y="40" width="120" height="30"/></Widget>
<Widget name="chests" x="0" y="0" width="1366" height="768"/>
</Layout>)";

// The inventory's page: a widget named like the world's boost button, the attack row's "+"
// and a shop button.
const char* const kTutorialInventoryPage = R"(<Layout>
<Widget name="boost" x="100" y="100" width="88" height="88"/>
<Widget name="attack_plus" x="400" y="300" width="40" height="40"/>
<Widget name="shop_buy" x="600" y="500" width="120" height="60"/>
</Layout>)";

class RPGTutorialFixture : public rpgactors::ActorWorldTest {
protected:
    void SetUp() override {
        rpgactors::ActorWorldTest::SetUp();
        registerRpgClasses();
        registerRpgTutorialClasses();
        GameFlow::setInstance(&flow_);
        dir.write("aspect/test/layouts.xml", kTutorialPages);
        dir.write("aspect/test/game.xml", kTutorialGamePage);
        dir.write("aspect/test/inventory.xml", kTutorialInventoryPage);
        app.setAspectFolder("test");
        CommandHandler::registerHandler("", &app);
        app.loadLayouts("layouts.xml");
        show("RPGGame");
    }
    void TearDown() override {
        world_.reset();
        rpg::RPGGame::resetForTests();
        CommandHandler::unregister("", &app);
        GameFlow::setInstance(nullptr);
        rpgactors::ActorWorldTest::TearDown();
    }
    // The steps of the file, read by the main object; each records its arrows.
    void steps(const std::string& conditions) {
        dir.write("rpg/conditions.xml", "<Conditions>" + conditions + "</Conditions>");
        game().loadConditions(dir.file("rpg/conditions.xml"));
        for (const auto& entry : game().getConditions()) {
            auto* step = dynamic_cast<RPGTutorialCondition*>(entry.second.get());
            if (!step) continue;
            recorders_[entry.first].reset(new TutorialStepsRecorder());
            step->setPopup(recorders_[entry.first].get());
        }
    }
    // A step element whose one command completes at once.
    static std::string step(const std::string& cls, const std::string& id, const std::string& attributes = "") {
        return "<Condition class='" + cls + "' id='" + id + "' " + attributes +
               "><Action cmd='unlock' param='none' id='" + id + "_a'/></Condition>";
    }
    template <class T = TutorialButton>
    T* get(const std::string& id) {
        auto it = game().getConditions().find(id);
        return it == game().getConditions().end() ? nullptr : dynamic_cast<T*>(it->second.get());
    }
    uint32_t state(const std::string& id) { return get<RPGTutorialCondition>(id)->getState(); }
    TutorialStepsRecorder& arrows(const std::string& id) { return *recorders_.at(id); }
    bool shows(const std::string& id, const std::string& arrow) { return arrows(id).showing.count(arrow) != 0; }
    // One frame of the application (pages), its timers and the world (the steps' checks).
    void frame(double ms = 16) {
        double elapsed = ms;
        app.update(elapsed);
        app.getScheduler().update(ms);
        elapsed = ms;
        world_->update(elapsed);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }
    void show(const std::string& page) {
        app.changeLayout(page, "");
        frames(2);
        ASSERT_EQ(app.getCurrentLayoutName(), page);
    }
    Widget* widget(const std::string& name) { return app.getCurrentLayout()->findChild(name, true); }
    static void post(const std::string& name, void* sender = nullptr) { EventDispatcher::instance().post(name, sender); }

    ScopedScreen screen_{1366, 768};
    GameFlow flow_;
    std::unique_ptr<RPGWorld> world_{new RPGWorld()};
    std::map<std::string, std::unique_ptr<TutorialStepsRecorder>> recorders_;
};

TEST_F(RPGTutorialFixture, AttributesAndTheirDefaults) {
    struct Case {
        const char* attributes;
        const char* button;
        const char* text;
        const char* precondition;
        bool autoplay;
    } cases[] = {
        {"", "", "", "", true},
        {"button_name='boost' text='RPG_TUT_BOOST' autoplay='0'", "boost", "RPG_TUT_BOOST", "", false},
        {"autoplay='7'", "", "", "", true},
        {"precondition='first' autoplay='1'", "", "", "first", false},
    };
    for (const Case& c : cases) {
        TiXmlDocument document;
        document.Parse((std::string("<Condition id='x' ") + c.attributes + "><Action cmd='a'/></Condition>").c_str());
        TutorialButtonHeal loaded;
        loaded.load(document.RootElement());
        EXPECT_EQ(loaded.getButtonName(), c.button) << c.attributes;
        EXPECT_EQ(loaded.getText(), c.text) << c.attributes;
        EXPECT_EQ(loaded.getPrecondition(), c.precondition) << c.attributes;
        EXPECT_EQ(loaded.isAutoplay(), c.autoplay) << c.attributes;
        EXPECT_EQ(loaded.id, "x");
        EXPECT_EQ(loaded.commands.size(), 1u);
    }
    // an unknown class creates nothing; a missing id is the position
    steps("<Condition class='tutorial_nothing' id='odd'><Action cmd='a'/></Condition>" +
          std::string("<Condition class='tutorial_chest'><Action cmd='a'/></Condition>"));
    EXPECT_EQ(game().getConditions().count("odd"), 0u);
    EXPECT_NE(get<TutorialChest>("_1"), nullptr);
}

TEST_F(RPGTutorialFixture, OneArrowPerGroupTheFirstInIdOrderFirst) {
    steps(step("tutorial_button_heal", "b_heal", "button_name='heal' text='HEAL'") +
          step("tutorial_button_boost", "a_boost", "button_name='boost' text='BOOST'") +
          step("tutorial_button_inventory_attack", "c_attack", "button_name='heal'"));
    hero().getSkillPoints().setValue(1);  // the attack's step has a point to ask for
    post("e_player_kill");
    post("e_world_loaded");
    post("e_inventory_attack");
    EXPECT_EQ(state("a_boost"), TutorialButton::kStarted);
    EXPECT_EQ(state("b_heal"), TutorialButton::kStarted);
    frames(2);
    EXPECT_EQ(state("a_boost"), TutorialButton::kActive);
    EXPECT_EQ(state("b_heal"), TutorialButton::kStarted) << "the group is taken";
    EXPECT_EQ(state("c_attack"), TutorialButton::kActive) << "group 1 is free";
    ASSERT_TRUE(shows("a_boost", "arrow_boost"));
    EXPECT_EQ(arrows("a_boost").showing["arrow_boost"].text, "BOOST");
    EXPECT_EQ(arrows("a_boost").showing["arrow_boost"].direction, TutorialPopup::kDown);
    EXPECT_EQ(arrows("a_boost").showing["arrow_boost"].target, widget("boost"));
    EXPECT_FALSE(shows("c_attack", "arrow_heal")) << "one arrow on a page: the boost's came first";
    EXPECT_TRUE(arrows("b_heal").showing.empty());
    EXPECT_EQ(TutorialButton::groupHolder(0), get("a_boost")->getSequence());

    post("e_boost_cliked");
    frames(3);
    EXPECT_EQ(state("a_boost"), TutorialCondition::kFinished);
    EXPECT_TRUE(arrows("a_boost").showing.empty());
    EXPECT_TRUE(get("a_boost")->isCompleted()) << "its command ran";
    EXPECT_EQ(state("b_heal"), TutorialButton::kActive);
    EXPECT_TRUE(shows("b_heal", "arrow_heal") != shows("c_attack", "arrow_heal")) << "one of the two arrows";
    post("e_inventory_attack_press");
    frames(3);
    EXPECT_TRUE(shows("b_heal", "arrow_heal")) << "the page is free again";
    EXPECT_EQ(arrows("b_heal").showing["arrow_heal"].direction, TutorialPopup::kLeft) << "no direction given";
    EXPECT_EQ(TutorialButton::groupHolder(0), get("b_heal")->getSequence());
    EXPECT_GT(get("b_heal")->getSequence(), 0);
    EXPECT_NE(get("b_heal")->getSequence(), get("a_boost")->getSequence());

    // a destroyed step frees its group
    rpg::RPGGame::resetForTests();
    EXPECT_EQ(TutorialButton::groupHolder(0), 0);
    EXPECT_EQ(TutorialButton::groupHolder(1), 0);
}

TEST_F(RPGTutorialFixture, OneArrowOnAPageAndTheChestsComesFirst) {
    steps(step("tutorial_button_boost", "a_boost", "button_name='boost'") +
          step("tutorial_button_inventory_buy", "b_buy", "button_name='back'") +
          step("tutorial_chest", "c_chest"));
    auto shown = [&] {
        int count = 0;
        for (const char* id : {"a_boost", "b_buy", "c_chest"}) count += static_cast<int>(arrows(id).showing.size());
        return count;
    };
    post("e_world_loaded");
    post("e_inventory_buy");
    frames(3);
    EXPECT_EQ(state("b_buy"), TutorialButton::kActive) << "its group is free";
    EXPECT_TRUE(shows("a_boost", "arrow_boost"));
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(RPGTutorialCondition::pageHolder("RPGGame"), get<RPGTutorialCondition>("a_boost"));

    // the chest that stops the game takes the page; the boost's arrow comes back after it
    RPGObject* chest = RPGObject::createFromInfo(prototype("chest"));
    chest->setName("box");
    chest->setOwned(true);
    chest->setPosition(690, 500);
    widget("chests")->addChild(chest, 0, true);
    EventDispatcher::instance().post("e_chest_generated", nullptr, static_cast<im::FactoryObject*>(chest));
    frames(3);
    EXPECT_TRUE(shows("c_chest", "arrow_box"));
    EXPECT_EQ(shown(), 1) << "the boost's arrow went";
    EventDispatcher::instance().post("e_chest_touched", chest, static_cast<im::FactoryObject*>(chest));
    frames(3);
    EXPECT_TRUE(shows("a_boost", "arrow_boost"));
    EXPECT_EQ(shown(), 1);

    // the boost's end frees the page for the other group's arrow; another page is apart
    post("e_boost_cliked");
    frames(3);
    EXPECT_TRUE(shows("b_buy", "arrow_back"));
    EXPECT_EQ(shown(), 1);
    show("RPGInventory");
    EXPECT_EQ(RPGTutorialCondition::pageHolder("RPGInventory"), nullptr);
    EXPECT_EQ(RPGTutorialCondition::pageHolder("RPGGame"), get<RPGTutorialCondition>("b_buy"));
    rpg::RPGGame::resetForTests();
    EXPECT_EQ(RPGTutorialCondition::pageHolder("RPGGame"), nullptr) << "a step that goes frees its page";
}

TEST_F(RPGTutorialFixture, AStartKeepsTheStateOfAnActiveOrDoneStep) {
    struct Case {
        uint32_t before;
        uint32_t after;
    } cases[] = {{0, TutorialButton::kStarted},
                 {TutorialButton::kStarted, TutorialButton::kStarted},
                 {TutorialButton::kActive, TutorialButton::kActive},
                 {TutorialButton::kDone, TutorialButton::kDone},
                 {TutorialCondition::kFinished, TutorialCondition::kFinished}};
    steps(step("tutorial_button_boost", "boost", "button_name='boost'"));
    for (const Case& c : cases) {
        get("boost")->setState(c.before);
        post("e_world_loaded");
        EXPECT_EQ(state("boost"), c.after) << c.before;
    }
}

TEST_F(RPGTutorialFixture, TheArrowShowsOnlyOnThePageWhereItsButtonWasFirstFound) {
    steps(step("tutorial_button_boost", "boost", "button_name='boost'") +
          step("tutorial_button_inventory_buy", "buy", "button_name='shop_buy'"));
    post("e_world_loaded");
    frames(2);
    ASSERT_TRUE(shows("boost", "arrow_boost"));
    show("RPGInventory");
    post("e_rpg_anything_unused");  // an event the step does not hear changes nothing
    post("e_world_loaded");
    frames(3);
    EXPECT_FALSE(shows("boost", "arrow_boost")) << "the inventory's widget of that name is another button";
    EXPECT_EQ(state("boost"), TutorialButton::kActive);
    show("RPGGame");
    post("e_world_loaded");
    frames(2);
    EXPECT_TRUE(shows("boost", "arrow_boost"));
    EXPECT_EQ(get("boost")->getTargetLayoutName(), "RPGGame");

    // looked for on the world's page, where the shop button is missing, then found on the
    // inventory's page: shown there, and no more on the world's page
    post("e_inventory_buy");
    frames(3);
    EXPECT_EQ(state("buy"), TutorialButton::kActive);
    EXPECT_TRUE(arrows("buy").showing.empty());
    show("RPGInventory");
    post("e_inventory_buy");
    frames(3);
    EXPECT_TRUE(shows("buy", "arrow_shop_buy"));
    EXPECT_EQ(get("buy")->getTargetLayoutName(), "RPGInventory");
}

TEST_F(RPGTutorialFixture, TheInventoryChainStartsEachNextStep) {
    steps(step("tutorial_button_inventory", "inv_1", "button_name='inventory'") +
          step("tutorial_button_inventory_attack", "inv_2", "button_name='attack_plus'") +
          step("tutorial_button_inventory_buy", "inv_3", "button_name='shop_buy'"));
    // the level up gave a skill point
    hero().getSkillPoints().setValue(1);
    post("e_level_up");
    frames(2);
    EXPECT_TRUE(shows("inv_1", "arrow_inventory"));
    post("e_inventory_button_press");
    EXPECT_EQ(state("inv_2"), TutorialButton::kStarted);
    show("RPGInventory");
    EXPECT_EQ(state("inv_1"), TutorialCondition::kFinished);
    frames(2);
    EXPECT_TRUE(shows("inv_2", "arrow_attack_plus"));
    EXPECT_EQ(state("inv_3"), 0u);
    post("e_inventory_attack_press");
    EXPECT_EQ(state("inv_3"), TutorialButton::kStarted);
    frames(3);
    EXPECT_EQ(state("inv_2"), TutorialCondition::kFinished);
    EXPECT_TRUE(shows("inv_3", "arrow_shop_buy"));
    post("e_inventory_buy_press");
    frames(2);
    for (const char* id : {"inv_1", "inv_2", "inv_3"}) {
        EXPECT_EQ(state(id), TutorialCondition::kFinished) << id;
        EXPECT_TRUE(get(id)->isCompleted()) << id;
    }
    EXPECT_EQ(TutorialButton::groupHolder(1), 0);
}

// The arrow at the attack's "+" asks to spend a skill point: it shows only while the hero has
// one, also for a step restored as active from a save, and goes when the last one is spent
// elsewhere.
TEST_F(RPGTutorialFixture, TheAttackArrowShowsOnlyWhileASkillPointCanBeSpent) {
    show("RPGInventory");
    struct Case {
        uint32_t restored;  // the step's state as the save had it (0: started by its event)
        int points;
        bool arrow;
        uint32_t state;
    } cases[] = {{0, 0, false, TutorialButton::kStarted},
                 {0, 2, true, TutorialButton::kActive},
                 {TutorialButton::kActive, 0, false, TutorialButton::kActive},
                 {TutorialButton::kActive, 1, true, TutorialButton::kActive}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.restored) + " " + std::to_string(c.points));
        rpg::RPGGame::resetForTests();
        recorders_.clear();
        steps(step("tutorial_button_inventory_attack", "attack", "button_name='attack_plus'"));
        get("attack")->setState(c.restored);
        hero().getSkillPoints().setValue(c.points);
        if (c.restored == 0) post("e_inventory_attack");
        frames(3);
        EXPECT_EQ(shows("attack", "arrow_attack_plus"), c.arrow);
        EXPECT_EQ(state("attack"), c.state);
    }
    // the last point spent on another row: the arrow goes; a new point brings it back
    hero().getSkillPoints().setValue(0);
    frames(2);
    EXPECT_FALSE(shows("attack", "arrow_attack_plus"));
    EXPECT_EQ(state("attack"), TutorialButton::kActive);
    hero().getSkillPoints().setValue(1);
    frames(2);
    EXPECT_TRUE(shows("attack", "arrow_attack_plus"));
}

TEST_F(RPGTutorialFixture, TheBottleStepWaitsForItsPreconditionAndPassesOtherClicksOn) {
    steps(step("tutorial_button_boost", "a_boost", "button_name='boost'") +
          step("tutorial_button_bottle", "b_bottle", "button_name='bottle_health' precondition='a_boost'"));
    gametest::EventCounter after({"e_bottle_clicked", "e_tutorial_faded"});
    post("e_world_loaded");
    EXPECT_EQ(state("b_bottle"), 0u) << "no autoplay with a precondition";
    frames(2);
    // a full stock cannot be bought: the started step waits
    RPGItemBottle* health = game().getBottle(2);
    health->setValue(health->getMaximum());
    post("e_boost_cliked");
    frames(3);
    EXPECT_EQ(state("a_boost"), TutorialCondition::kFinished);
    EXPECT_EQ(after.counts["e_tutorial_faded"], 1);
    EXPECT_EQ(state("b_bottle"), TutorialButton::kStarted);
    health->setValue(0);
    post("e_world_loaded");
    frames(2);
    EXPECT_EQ(state("b_bottle"), TutorialButton::kActive);
    EXPECT_TRUE(shows("b_bottle", "arrow_bottle_health"));
    // no arrow at a grey button: a full stock takes it away, a bottle drunk brings it back
    auto* control = dynamic_cast<RPGBottleControl*>(widget("bottle_health"));
    ASSERT_NE(control, nullptr);
    health->setValue(health->getMaximum());
    ASSERT_FALSE(control->isPurchasable());
    frames(2);
    EXPECT_FALSE(shows("b_bottle", "arrow_bottle_health")) << "an arrow at a button that buys nothing";
    EXPECT_EQ(state("b_bottle"), TutorialButton::kActive);
    health->setValue(0);
    frames(2);
    EXPECT_TRUE(shows("b_bottle", "arrow_bottle_health"));

    dynamic_cast<RPGBottleControl*>(widget("bottle_mana"))->buttonClicked(nullptr);
    frames(2);
    EXPECT_EQ(after.counts["e_bottle_clicked"], 1) << "the other control's click went on";
    EXPECT_EQ(state("b_bottle"), TutorialButton::kActive);
    EXPECT_TRUE(shows("b_bottle", "arrow_bottle_health"));
    post("e_bottle_clicked", widget("bottle_health"));
    frames(2);
    EXPECT_EQ(state("b_bottle"), TutorialCondition::kFinished);
}

TEST_F(RPGTutorialFixture, TheBackArrowComesTwoMinutesAfterSubscribingOnlyOnTheWorldsPage) {
    steps(step("tutorial_button_back", "back", "button_name='back'"));
    EXPECT_TRUE(app.getScheduler().hasTimer(get<TutorialButtonBack>("back")));
    show("RPGInventory");
    frame(60000);
    frame(59000);
    EXPECT_EQ(state("back"), 0u);
    frame(1100);
    EXPECT_EQ(state("back"), TutorialButton::kStarted);
    EXPECT_FALSE(app.getScheduler().hasTimer(get<TutorialButtonBack>("back"))) << "once";
    frames(3);
    EXPECT_EQ(state("back"), TutorialButton::kStarted) << "not on another page";
    show("RPGGame");
    frames(2);
    EXPECT_TRUE(shows("back", "arrow_back"));

    gametest::EventCounter after({"e_back_button_press"});
    dynamic_cast<JButton*>(widget("close"))->click();
    EXPECT_EQ(after.counts["e_back_button_press"], 1) << "another button's press went on";
    EXPECT_EQ(state("back"), TutorialButton::kActive);
    dynamic_cast<JButton*>(widget("back"))->click();
    EXPECT_EQ(state("back"), TutorialButton::kDone);
    frames(2);
    EXPECT_EQ(state("back"), TutorialCondition::kFinished);

    // a finished step read again schedules nothing; a destroyed one leaves the scheduler
    rpg::RPGGame::resetForTests();
    EXPECT_TRUE(app.getScheduler().timers().empty());
    TutorialButtonBack standalone;
    TiXmlDocument document;
    document.Parse("<Condition button_name='back'/>");
    standalone.load(document.RootElement());
    EXPECT_TRUE(app.getScheduler().hasTimer(&standalone));
    TutorialButtonBack* gone = new TutorialButtonBack();
    gone->load(document.RootElement());
    delete gone;
    EXPECT_EQ(app.getScheduler().timers().size(), 1u);
}

// A box of its own, as if read from its layout file.
class TipTestBox : public Dialog {
public:
    TipTestBox() {
        xmlLoaded_ = true;
        setSize(ofRectangle(0, 0, 400, 300));
    }
};

// A tip never lies over a box: an arrow on show goes while a box of the application's queue
// (the quest's completion, the time away) or of the page's own queue (the quest board) is on
// screen, a step that starts meanwhile waits, and both show once the box is gone. (The queue
// is stepped here by hand: the fixture's application has not loaded, and its frame stops
// before its queue.)
TEST_F(RPGTutorialFixture, AnArrowWaitsWhileABoxIsOnScreen) {
    const auto boxFrames = [this](DialogManager& queue, int count) {
        for (int i = 0; i < count; ++i) {
            double elapsed = 16;
            queue.update(elapsed);
            frame();
        }
    };
    steps(step("tutorial_button_boost", "boost", "button_name='boost'") +
          step("tutorial_button_inventory_buy", "buy", "button_name='inventory'"));
    for (const bool pageQueue : {false, true}) {
        SCOPED_TRACE(pageQueue ? "the page's queue" : "the application's queue");
        post("e_world_loaded");
        frames(2);
        ASSERT_TRUE(shows("boost", "arrow_boost"));
        std::unique_ptr<Dialog> box(new TipTestBox());
        Layout* page = app.getCurrentLayout();
        DialogManager& queue = pageQueue ? page->getDialogManager() : app.getDialogManager();
        queue.enqueue(box.get(), pageQueue ? static_cast<DialogLayoutDelegate*>(page) : &app, nullptr, 0);
        boxFrames(queue, 4);
        ASSERT_TRUE(queue.getCurrent());
        EXPECT_FALSE(shows("boost", "arrow_boost"));
        EXPECT_EQ(state("boost"), TutorialButton::kActive);
        boxFrames(queue, 5);
        EXPECT_FALSE(shows("boost", "arrow_boost")) << "not back while the box is up";

        box->dismiss();
        for (int i = 0; i < 20 && (queue.getCurrent() || queue.getPrevious()); ++i) boxFrames(queue, 1);
        ASSERT_FALSE(queue.getCurrent() || queue.getPrevious());
        frames(2);
        EXPECT_TRUE(shows("boost", "arrow_boost"));
    }
    // the boost arrow's step done: the next step of its group, started under a box, waits too
    post("e_boost_cliked");
    frames(3);
    ASSERT_EQ(state("boost"), TutorialCondition::kFinished);
    std::unique_ptr<Dialog> box(new TipTestBox());
    app.getDialogManager().enqueue(box.get(), &app, nullptr, 0);
    boxFrames(app.getDialogManager(), 4);
    post("e_inventory_buy");
    boxFrames(app.getDialogManager(), 4);
    EXPECT_TRUE(arrows("buy").showing.empty());
    box->dismiss();
    DialogManager& queue = app.getDialogManager();
    for (int i = 0; i < 20 && (queue.getCurrent() || queue.getPrevious()); ++i) boxFrames(queue, 1);
    frames(2);
    EXPECT_TRUE(shows("buy", "arrow_inventory"));
}

TEST_F(RPGTutorialFixture, TheChestStepStopsTheGameNearTheMiddleUntilTheChestIsTapped) {
    steps(step("tutorial_chest", "chest", "text='CHEST'"));
    Widget* layer = widget("chests");
    auto chestAt = [&](float x, const std::string& name) {
        RPGObject* chest = RPGObject::createFromInfo(prototype("chest"));
        chest->setName(name);
        chest->setOwned(true);
        chest->setPosition(x, 500);
        layer->addChild(chest, 0, true);
        return chest;
    };
    // off the screen on the left: no tap reaches it, and it never comes to the middle
    RPGObject* left = chestAt(-40, "left");
    post("e_chest_generated", nullptr);
    EventDispatcher::instance().post("e_chest_generated", layer, static_cast<im::FactoryObject*>(left));
    EXPECT_EQ(get<TutorialChest>("chest")->getChest(), nullptr);
    EXPECT_EQ(state("chest"), 0u);

    RPGObject* right = chestAt(900, "right");
    EventDispatcher::instance().post("e_chest_generated", layer, static_cast<im::FactoryObject*>(right));
    RPGObject* later = chestAt(1000, "later");
    EventDispatcher::instance().post("e_chest_generated", layer, static_cast<im::FactoryObject*>(later));
    EXPECT_EQ(get<TutorialChest>("chest")->getChest(), right) << "the first one is held";
    EXPECT_EQ(state("chest"), 1u);
    struct Case {
        float x;
        bool stops;
    } cases[] = {{900, false}, {704, false}, {703, true}, {683, true}, {663, true},
                 // left of the window but on the screen: a tap reaches it, and it never comes
                 // to the middle; off the screen it is let go for the next one
                 {662, true}, {0, true}, {-1, false}};
    for (const Case& c : cases) {
        game().paused = false;
        right->setPosition(c.x, 500);
        post("e_chest_generated", nullptr);
        frame();
        EXPECT_EQ(game().paused, c.stops) << c.x;
        EXPECT_EQ(shows("chest", "arrow_right"), c.stops) << c.x;
    }
    right->setPosition(690, 500);
    post("e_chest_generated", nullptr);
    frame();
    ASSERT_TRUE(game().paused);
    EXPECT_EQ(arrows("chest").showing["arrow_right"].direction, TutorialPopup::kUp);
    EXPECT_EQ(arrows("chest").showing["arrow_right"].target, right);
    EXPECT_EQ(arrows("chest").showing["arrow_right"].text, "CHEST");
    EventDispatcher::instance().post("e_chest_touched", right, static_cast<im::FactoryObject*>(right));
    frame();
    EXPECT_FALSE(game().paused);
    EXPECT_EQ(state("chest"), TutorialCondition::kFinished);
    EXPECT_TRUE(arrows("chest").showing.empty());
}

TEST_F(RPGTutorialFixture, ADestroyedChestIsLetGoAndTheEntryIntoTheWorldEndsNothing) {
    steps(step("tutorial_chest", "chest"));
    // the page holding the world is shown after the world read its steps
    show("RPGInventory");
    show("RPGGame");
    EXPECT_EQ(state("chest"), 0u);
    RPGObject* chest = RPGObject::createFromInfo(prototype("chest"));
    chest->setOwned(true);
    chest->setPosition(800, 500);
    widget("chests")->addChild(chest, 0, true);
    EventDispatcher::instance().post("e_chest_generated", nullptr, static_cast<im::FactoryObject*>(chest));
    EXPECT_EQ(state("chest"), 1u);
    // another chest's end keeps the held one; the held one's end lets it go
    RPGObject* other = RPGObject::createFromInfo(prototype("chest"));
    other->setOwned(true);
    widget("chests")->addChild(other, 0, true);
    widget("chests")->removeChild(other);
    frame();
    EXPECT_EQ(state("chest"), 1u);
    EXPECT_EQ(get<TutorialChest>("chest")->getChest(), chest);
    widget("chests")->removeChild(chest);
    frame();
    EXPECT_EQ(state("chest"), 0u);
    EXPECT_EQ(get<TutorialChest>("chest")->getChest(), nullptr);
    // a page change while a chest is still on its way lets it go; the next entry looks again
    chest = RPGObject::createFromInfo(prototype("chest"));
    chest->setOwned(true);
    chest->setPosition(800, 500);
    widget("chests")->addChild(chest, 0, true);
    EventDispatcher::instance().post("e_chest_generated", nullptr, static_cast<im::FactoryObject*>(chest));
    EXPECT_EQ(state("chest"), 1u);
    show("RPGInventory");
    EXPECT_EQ(state("chest"), 0u) << "the tutorial is not over before its arrow showed";
    show("RPGGame");
    post("e_world_loaded");
    frame();
    Ref<RPGObject> again(get<TutorialChest>("chest")->getChest());
    ASSERT_TRUE(again);
    EXPECT_EQ(state("chest"), 1u);
    // leaving while the world stands under the arrow ends the step
    again->setPosition(683, 500);
    frame();
    ASSERT_TRUE(game().paused);
    show("RPGInventory");
    EXPECT_EQ(state("chest"), TutorialCondition::kFinished);
}

// The chest the world stops at is the first the player can tap: one on the screen left of the
// middle when the world is entered (beside the hero or behind him; the one nearest to the
// middle) at once, else the first to come to the middle, whichever way it came into the world:
// already there when the step started (a level's first stretch, a save), generated after one
// that lies farther on, or carried over the middle by a long frame; an opened chest, and one
// off the screen on the left, are passed by. The road moves by `step` a frame until the world
// stops.
TEST_F(RPGTutorialFixture, TheWorldStopsAtTheFirstChestToComeToTheMiddle) {
    struct Chest {
        float x;
        bool generated;  // announced by "e_chest_generated" (else already in the world)
        bool opened;
    };
    struct Case {
        const char* what;
        std::vector<Chest> chests;
        float step;
        const char* first;
    } cases[] = {
        {"on the screen left of the middle at the entry",
         {{65, false, false}, {444, false, false}, {800, false, false}, {1200, false, false}}, 10, "c1"},
        {"in the world before the step", {{800, false, false}, {1200, false, false}}, 10, "c0"},
        {"off the screen on the left", {{-30, false, false}, {900, false, false}}, 10, "c1"},
        {"an opened one on the screen", {{444, false, true}, {900, false, false}}, 10, "c1"},
        {"generated nearer than the one held", {{1200, true, false}, {900, true, false}}, 10, "c1"},
        {"in the world, nearer than the one generated", {{1000, true, false}, {850, false, false}}, 10, "c1"},
        {"over the middle in one frame", {{800, true, false}, {1400, true, false}}, 150, "c0"},
        {"an opened one passed by", {{700, false, true}, {900, false, false}}, 10, "c1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rpg::RPGGame::resetForTests();
        recorders_.clear();
        show("RPGInventory");
        show("RPGGame");
        game().paused = false;
        std::vector<Ref<RPGObject>> chests;
        for (std::size_t i = 0; i < c.chests.size(); ++i) {
            RPGObject* chest = RPGObject::createFromInfo(prototype("chest"));
            chest->setName("c" + std::to_string(i));
            chest->setOwned(true);
            chest->setPosition(c.chests[i].x, 500);
            widget("chests")->addChild(chest, 0, true);
            if (c.chests[i].opened) dynamic_cast<RPGItem*>(chest)->getItemLogic()->itemState = 2;
            chests.emplace_back(chest);
            // the step reads its file after the first chests are in the world
            if (i == 0) steps(step("tutorial_chest", "chest"));
            if (c.chests[i].generated)
                EventDispatcher::instance().post("e_chest_generated", nullptr, static_cast<im::FactoryObject*>(chest));
        }
        post("e_world_loaded");
        for (int frameNo = 0; frameNo < 200 && !game().paused; ++frameNo) {
            frame();
            if (game().paused) break;
            for (Ref<RPGObject>& chest : chests) chest->setPosition(chest->getPosition() - ofPoint(c.step, 0, 0));
        }
        EXPECT_TRUE(game().paused) << "no chest stopped the world";
        EXPECT_TRUE(shows("chest", std::string("arrow_") + c.first));
        RPGObject* held = get<TutorialChest>("chest")->getChest();
        EXPECT_EQ(held ? held->getName() : std::string("none"), c.first);
        for (Ref<RPGObject>& chest : chests)
            if (chest) widget("chests")->removeChild(chest.get());
    }
}

TEST_F(RPGTutorialFixture, TheBossStepPointsAtTheZoneDuringABoutAndEndsAtTheHit) {
    steps(step("tutorial_boss_fight", "boss", "zone_image='zone' text='BOSS'"));
    gametest::EventCounter faded({"e_tutorial_faded"});
    frames(2);
    EXPECT_TRUE(arrows("boss").showing.empty());
    post("e_boss_fight_begin");
    frame();
    ASSERT_TRUE(shows("boss", "arrow_zone"));
    EXPECT_EQ(arrows("boss").showing["arrow_zone"].direction, TutorialPopup::kDown);
    EXPECT_EQ(arrows("boss").showing["arrow_zone"].target, widget("zone"));
    post("e_player_trying_to_attack");
    frame();
    EXPECT_TRUE(shows("boss", "arrow_zone")) << "shown again after the try";
    post("e_player_attack_boss");
    frame();
    EXPECT_EQ(state("boss"), TutorialCondition::kFinished);
    EXPECT_TRUE(arrows("boss").showing.empty());
    EXPECT_EQ(faded.counts["e_tutorial_faded"], 1);
    post("e_boss_fight_begin");
    frame();
    EXPECT_EQ(state("boss"), TutorialCondition::kFinished);
    EXPECT_TRUE(arrows("boss").showing.empty());
}

// A boss fought while the time away is replayed neither starts nor ends the step: the first
// bout the player sees shows the tip.
TEST_F(RPGTutorialFixture, TheBossStepWaitsForABoutInPlay) {
    steps(step("tutorial_boss_fight", "boss", "zone_image='zone' text='BOSS'"));
    game().live = 0;
    for (const char* event : {"e_boss_fight_begin", "e_player_attack_boss", "e_boss_fight_end"}) {
        post(event);
        frame();
        EXPECT_EQ(state("boss"), 0u) << event;
        EXPECT_TRUE(arrows("boss").showing.empty()) << event;
    }
    game().live = 1;
    post("e_boss_fight_begin");
    frame();
    EXPECT_TRUE(shows("boss", "arrow_zone"));
}

TEST_F(RPGTutorialFixture, TheHealStepHearsNothingWhileTheGameIsNotLive) {
    steps(step("tutorial_button_heal", "heal", "button_name='heal'"));
    game().live = 0;
    post("e_player_kill");
    EXPECT_EQ(state("heal"), 0u);
    game().live = 1;
    post("e_player_kill");
    frames(2);
    EXPECT_TRUE(shows("heal", "arrow_heal"));
    game().live = 0;
    post("e_heal_cliked");
    EXPECT_EQ(state("heal"), TutorialButton::kActive);
    EXPECT_TRUE(get("heal")->isUpToDate());
    game().live = 1;
    game().paused = true;
    post("e_heal_cliked");
    EXPECT_FALSE(game().paused) << "the heal's end lets the game run";
    frame();
    EXPECT_EQ(state("heal"), TutorialCondition::kFinished);
}

TEST_F(RPGTutorialFixture, AStepWithoutCommandsIsNeverExamined) {
    steps("<Condition class='tutorial_button_boost' id='bare' button_name='boost'/>");
    post("e_world_loaded");
    frames(4);
    EXPECT_EQ(state("bare"), TutorialButton::kStarted);
    EXPECT_TRUE(arrows("bare").showing.empty());
    EXPECT_EQ(TutorialButton::groupHolder(0), 0);
}

TEST_F(RPGTutorialFixture, AFadeFromAnotherStepReachesTheStepsSubscribedAfter) {
    // the first waiting step hears the fade first; it is not its precondition
    steps(step("tutorial_button_bottle", "w_first", "button_name='bottle_mana' precondition='p_never'") +
          step("tutorial_button_boost", "p_boost", "button_name='boost'") +
          step("tutorial_button_bottle", "w_second", "button_name='bottle_health' precondition='p_boost'") +
          step("tutorial_button_heal", "p_never", "button_name='heal'"));
    post("e_world_loaded");
    frames(2);
    post("e_tutorial_faded");
    post("e_tutorial_faded", get("w_first")->asSender());
    EXPECT_EQ(state("w_first"), 0u);
    EXPECT_EQ(state("w_second"), 0u);
    post("e_boost_cliked");
    frames(3);
    EXPECT_EQ(state("w_first"), 0u);
    EXPECT_EQ(state("w_second"), TutorialButton::kActive);
}

TEST_F(RPGTutorialFixture, StepStatesSurviveASaveAndALoad) {
    const std::string file = step("tutorial_button_boost", "a", "button_name='boost'") +
                             step("tutorial_chest", "b") + step("tutorial_button_back", "c", "button_name='back'");
    steps(file);
    get<RPGTutorialCondition>("a")->setState(TutorialCondition::kFinished);
    get<RPGTutorialCondition>("b")->setState(2);
    TiXmlElement saved("game");
    game().serialize(&saved);
    rpg::RPGGame::resetForTests();
    EXPECT_TRUE(app.getScheduler().timers().empty());
    game().prepareEntry();
    ASSERT_EQ(game().getConditions().size(), 3u);
    game().deserialize(&saved);
    EXPECT_EQ(state("a"), TutorialCondition::kFinished);
    EXPECT_EQ(state("b"), 2u);
    EXPECT_EQ(state("c"), 0u);
    EXPECT_FALSE(get<RPGTutorialCondition>("a")->isUpToDate());
    EXPECT_FALSE(get("a")->isCompleted()) << "its command is still to run";
}

}  // namespace
