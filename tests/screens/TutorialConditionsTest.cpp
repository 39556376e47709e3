// The tutorial conditions of the main game on the demo data: their events, steps, saved state
// and skips; the lava tutorial's portrait guidance on a described field and its finish.
#include "screens/TutorialConditions.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

#include "../playfield/LandscapeFixture.h"
#include "app/ChangeWidgetController.h"
#include "app/Localization.h"
#include "game/LogicCondition.h"
#include "WidgetTree.h"
#include "graphics/ScreenScale.h"
#include "gui/DialogManager.h"
#include "gui/JButton.h"
#include "gui/Label.h"
#include "gui/WidgetTreeDump.h"
#include "gui/JMessageBox.h"
#include "gui/Layout.h"
#include "gui/LayoutManager.h"
#include "screens/TutorialArrow.h"
#include "screens/TutorialCreateLava.h"

using namespace landscapetest;

namespace {

class TutorialConditionsTest : public LandscapeFixture {
protected:
    void SetUp() override {
        LandscapeFixture::SetUp();
        registerTutorialConditionClasses();
        demo.app.loadLayouts("layouts.xml");
        demo.app.getLayoutManager()->addLayoutInfo("Layout", "Plain", "demo_empty.xml");
        demo.app.getChangeWidgetController().switchImmediately("Plain");
        page = demo.app.getCurrentLayout();
        ASSERT_NE(page, nullptr);
    }
    Widget* addTo(Widget* parent, const std::string& name) {
        auto* child = new Widget(name);
        child->setOwned(true);
        child->setFrame(ofRectangle(100, 100, 64, 64));
        parent->addChild(child, 10, true);
        return child;
    }
    static void send(const std::string& name) { EventDispatcher::instance().post(name, nullptr); }
    static void sendJson(const std::string& name) {
        JEvent event(name, nullptr, "{\"aspect\":\"landscape\"}");
        EventDispatcher::instance().dispatch(&event);
    }
    static bool showsArrow(TutorialCondition& c) {
        for (TutorialArrow* arrow : c.popup().arrows())
            if (arrow->isVisible() && arrow->getParent()) return true;
        return false;
    }

    Layout* page = nullptr;
};

}  // namespace

TEST_F(TutorialConditionsTest, TheSearchArrowComesAfterTenGroupChangesWithoutASelection) {
    addTo(page, "search_button_left");
    TutorialShowSearch search;
    for (int i = 0; i < 9; ++i) send("event_group_layout_changed");
    send("event_element_selected");
    for (int i = 0; i < 9; ++i) send("event_group_layout_changed");
    EXPECT_FALSE(search.check());
    EXPECT_FALSE(showsArrow(search)) << "nine changes since the selection";
    EXPECT_TRUE(search.isUpToDate());
    send("event_group_layout_changed");
    search.check();
    EXPECT_TRUE(showsArrow(search));
    EXPECT_EQ(search.getState(), 1u);
    // the next event takes the arrow off and ends the tutorial for good
    send("event_element_selected");
    EXPECT_TRUE(search.check());
    EXPECT_FALSE(showsArrow(search));
    for (int i = 0; i < 12; ++i) send("event_group_layout_changed");
    EXPECT_TRUE(search.isUpToDate()) << "it no longer listens";
}

// On a page without the search button (a page of another form, or before it is built) the
// tip waits: the browsing that asked for it is not used up unseen, and the next page that has
// the button shows it (the portrait page had no "search_button_left": the save marked the tip
// done, state 999, though it was never shown).
TEST_F(TutorialConditionsTest, TheSearchTipWaitsForAPageWithItsButtonAndIsNotUsedUpUnseen) {
    TutorialShowSearch search;
    for (int i = 0; i < 10; ++i) send("event_group_layout_changed");
    search.check();
    EXPECT_FALSE(showsArrow(search));
    EXPECT_EQ(search.getState(), 0u) << "no button, no tip shown";
    send("event_group_layout_changed");
    search.check();
    EXPECT_EQ(search.getState(), 0u) << "still waiting, not finished";
    addTo(page, "search_button_left");
    send("event_group_layout_changed");
    search.check();
    EXPECT_TRUE(showsArrow(search));
    EXPECT_EQ(search.getState(), 1u);
}

TEST_F(TutorialConditionsTest, TheHintArrowComesAfterThreeFiveTenTwentyTwentyFailuresInARow) {
    Widget* toolbar = addTo(page, "toolbar");
    addTo(toolbar, "hint");
    TutorialShowHint hint;
    auto failures = [&](int n) {
        int shownAt = 0;
        for (int i = 1; i <= n; ++i) {
            sendJson("event_element_reaction_failed");
            hint.check();
            if (showsArrow(hint) && shownAt == 0) shownAt = i;
        }
        // the next event takes the arrow off again; it does not count
        sendJson("event_element_reaction_failed");
        hint.check();
        hint.check();
        return shownAt;
    };
    // two failures and a success: the count starts again
    failures(1);
    send("event_element_reaction");
    hint.check();
    EXPECT_EQ(failures(3), 3);
    EXPECT_EQ(failures(5), 5);
    EXPECT_EQ(failures(10), 10);
    EXPECT_EQ(failures(20), 20);
    EXPECT_EQ(failures(20), 20);
    EXPECT_EQ(hint.getIndex(), TutorialShowHint::kLastIndex);
    EXPECT_FALSE(hint.isCompleted());

    // failures without JSON data count but move no index
    TutorialShowHint plain;
    for (int i = 0; i < 3; ++i) send("event_element_reaction_failed");
    plain.check();
    EXPECT_TRUE(showsArrow(plain));
    EXPECT_EQ(plain.getIndex(), 0u);
    EXPECT_EQ(plain.getThreshold(), 3);
}

// The toolbar of the wide play page: the hint button, then the hint cards drawn after it, each
// with its count and buy dot. After three failed reactions the tip "Stuck? Take a hint" points
// at the button: in the page's listing, whatever meets its plate or arrow is drawn before it
// (the tip is drawn over it), and neither covers a card's count. (The plate, a child of the
// button, was drawn under the cards, its arrow over the first card's icon and count.)
TEST_F(TutorialConditionsTest, TheHintTipIsDrawnOverTheToolbarsHintCardsAndOffTheirCounts) {
    const auto add = [](Widget* parent, Widget* child, const ofRectangle& frame) {
        child->setOwned(true);
        child->setFrame(frame);
        parent->addChild(child, 10, true);
        return child;
    };
    Widget* toolbar = add(page, new Widget("toolbar"), ofRectangle(0, 696, 1366, 72));
    add(toolbar, new JButton("hint"), ofRectangle(410, 4, 130, 64));
    for (int card = 0; card < 3; ++card) {
        Widget* item = add(toolbar, new Widget("card" + std::to_string(card)), ofRectangle(550 + card * 76.0f, 0, 72, 72));
        add(item, new JButton("use"), ofRectangle(21, 18, 30, 30));
        auto* count = new Label("remain");
        count->setText(false, "5");
        add(item, count, ofRectangle(46, 20, 22, 18));
        add(item, new JButton("buy"), ofRectangle(50, 48, 18, 18));
    }
    TutorialShowHint hint;
    for (int i = 0; i < 3; ++i) sendJson("event_element_reaction_failed");
    hint.check();
    ASSERT_TRUE(showsArrow(hint));
    const std::string out = listWidgets(page, "Plain");
    const WidgetTree tree = WidgetTree::parse(out);
    const int tip = tree.find("tutorial_arrow_hint");
    ASSERT_GE(tip, 0) << out;
    int judged = 0;
    for (const char* part : {"plate", "arrow"}) {
        const int at = tree.find(part, tip);
        ASSERT_GE(at, 0) << part;
        const TreeNode& p = tree.nodes[static_cast<size_t>(at)];
        for (size_t i = 0; i < tree.nodes.size(); ++i) {
            const TreeNode& n = tree.nodes[i];
            if (static_cast<int>(i) == tip || tree.isUnder(static_cast<int>(i), tip) || tree.isUnder(at, static_cast<int>(i)) ||
                !n.shown || !p.overlaps(n))
                continue;
            ++judged;
            EXPECT_LT(static_cast<int>(i), at) << n.name << " (" << n.className << ") drawn over the tip's " << part << "\n"
                                               << out;
            EXPECT_NE(n.name, "remain") << "the tip's " << part << " over a card's count\n" << out;
        }
    }
    EXPECT_GT(judged, 0) << "the tip lies over the toolbar";
}

TEST_F(TutorialConditionsTest, StatesSurviveASaveAndASaveWithoutThemKeepsTheStart) {
    ConditionMap map;
    TiXmlElement list("Actions");
    list.LinkEndChild(new TiXmlElement("Condition"))->ToElement()->SetAttribute("class", "tutorial_show_hint");
    list.FirstChildElement()->SetAttribute("id", "hint");
    list.LinkEndChild(new TiXmlElement("Condition"))->ToElement()->SetAttribute("class", "tutorial_show_search");
    readConditions(&list, map);
    ASSERT_EQ(map.size(), 2u);
    auto* hint = dynamic_cast<TutorialShowHint*>(map.at("hint").get());
    ASSERT_NE(hint, nullptr);
    hint->finish();
    hint->setState(1);

    TiXmlElement saved("Actions");
    saveConditions(map, &saved);
    ConditionMap fresh;
    readConditions(&list, fresh);
    loadConditions(&saved, fresh);
    auto* loaded = dynamic_cast<TutorialShowHint*>(fresh.at("hint").get());
    EXPECT_EQ(loaded->getState(), 1u);
    EXPECT_EQ(loaded->getIndex(), TutorialShowHint::kLastIndex);
    EXPECT_EQ(loaded->getThreshold(), 20);
    EXPECT_FALSE(loaded->isUpToDate());

    // nothing saved for them: the constructor's values
    ConditionMap untouched;
    readConditions(&list, untouched);
    TiXmlElement empty("Actions");
    loadConditions(&empty, untouched);
    auto* start = dynamic_cast<TutorialShowHint*>(untouched.at("hint").get());
    EXPECT_EQ(start->getState(), 0u);
    EXPECT_EQ(start->getIndex(), 0u);
    EXPECT_EQ(start->getThreshold(), 3);

    // values that do not read wholly as numbers, or an index beyond the list
    TiXmlElement odd("Condition");
    odd.SetAttribute("state", "1x");
    odd.SetAttribute("index_amount", "4");
    start->loadState(&odd);
    EXPECT_EQ(start->getState(), 0u);
    EXPECT_EQ(start->getIndex(), 0u);
}

TEST_F(TutorialConditionsTest, ASkipFinishesTheLavaTutorialEndsTheBoxAndMovesTheHintIndex) {
    EventLog events({"event_tutorial_complete"});
    TutorialCreateLava lava;
    TutorialHintDialog box;
    TutorialShowHint hint;
    TutorialShowSearch search;
    for (LogicCondition* c : std::initializer_list<LogicCondition*>{&lava, &box, &hint, &search}) {
        ASSERT_TRUE(c->isTutorial());
        c->finish();
    }
    EXPECT_TRUE(lava.isCompleted());
    EXPECT_EQ(box.getDialogStage(), TutorialCondition::kFinished);
    EXPECT_EQ(hint.getIndex(), TutorialShowHint::kLastIndex);
    EXPECT_EQ(search.getState(), 0u);
    EXPECT_EQ(events.counts["event_tutorial_complete"], 0) << "a skip posts nothing";
    EXPECT_FALSE(demo.app.getConfig()->getBool("tutorial_complete"));

    // the box never comes once skipped
    registry.loadText("<Commodities><Commodity name='hint1'/></Commodities>", "test");
    const size_t before = demo.app.getDialogManager().waitingCount();
    send("event_open_hint_dialog");
    box.check();
    EXPECT_EQ(demo.app.getDialogManager().waitingCount(), before);
}

TEST_F(TutorialConditionsTest, TheHintDialogBoxComesOnceAndForgetsADestroyedTutorial) {
    registry.loadText("<Commodities><Commodity name='hint1'/><Commodity name='hint2'/></Commodities>", "test");
    DialogManager& dialogs = demo.app.getDialogManager();
    while (DialogEntry* earlier = dialogs.takeNext()) delete earlier;
    auto box = std::make_unique<TutorialHintDialog>();
    send("event_open_hint_dialog");
    box->check();
    ASSERT_EQ(dialogs.waitingCount(), 1u) << "a hint is used up";
    std::unique_ptr<DialogEntry> entry(dialogs.takeNext());
    ASSERT_EQ(entry->delegate, box.get());
    auto* message = dynamic_cast<JMessageBox*>(entry->dialog.get());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getTexts().at(JMessageBox::TextMessage), "MESSAGEBOX_TUTORIAL_HINT_DIALOG_PAID");
    box->dialogClosed(message, entry->tag);
    EXPECT_TRUE(box->isCompleted());
    send("event_open_hint_dialog");
    box->check();
    EXPECT_EQ(dialogs.waitingCount(), 0u) << "never again once closed";

    // a tutorial destroyed while its box waits: the box calls nobody
    auto second = std::make_unique<TutorialHintDialog>();
    send("event_open_hint_dialog");
    second->check();
    ASSERT_EQ(dialogs.waitingCount(), 1u);
    second.reset();
    std::unique_ptr<DialogEntry> orphan(dialogs.takeNext());
    EXPECT_EQ(orphan->delegate, nullptr);
}

TEST_F(TutorialConditionsTest, TheHintDialogBoxComesOnlyInTheGameWhereTheHintDialogOpened) {
    // the tutorial belongs to the main game, whose step runs only while it is current; every
    // loaded game's tutorial hears the bus
    struct Case {
        const char* openedIn;
        bool box;
    };
    const Case cases[] = {{"main_game_1", true}, {"quest_lost", false}, {"main_game_2", false}};
    registry.loadText("<Commodities><Commodity name='hint3'/></Commodities>", "test");
    DialogManager& dialogs = demo.app.getDialogManager();
    // the boxes queued for this tutorial (the main game's own, when loaded, queues its own)
    const auto boxesOf = [&dialogs](const TutorialHintDialog& box) {
        int n = 0;
        while (DialogEntry* entry = dialogs.takeNext()) {
            if (entry->delegate == &box) ++n;
            delete entry;
        }
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.openedIn);
        TutorialHintDialog box;
        ASSERT_NE(flow->unlockGame(c.openedIn, true), nullptr);
        flow->setCurrentGame(c.openedIn);
        ASSERT_EQ(flow->getCurrentGameName(), c.openedIn);
        boxesOf(box);
        send("event_open_hint_dialog");
        flow->setCurrentGame("main_game_1");
        box.check();
        EXPECT_EQ(boxesOf(box), c.box ? 1 : 0);
        if (c.box) continue;
        // forgotten, not spent: the next opening in the main game brings the box
        EXPECT_FALSE(box.isCompleted());
        send("event_open_hint_dialog");
        box.check();
        EXPECT_EQ(boxesOf(box), 1);
    }
}

TEST_F(TutorialConditionsTest, ArrowsOfAPageDeletedByALanguageChangeAreNotTouched) {
    addTo(page, "search_button_left");
    TutorialShowSearch search;
    for (int i = 0; i < 10; ++i) send("event_group_layout_changed");
    search.check();
    ASSERT_TRUE(showsArrow(search));
    // the cached pages go, as a change of language deletes them
    demo.app.getChangeWidgetController().switchImmediately("MainMenu");
    demo.app.getLayoutManager()->purgeAllExcept(demo.app.getCurrentLayout());
    EXPECT_TRUE(search.popup().arrows().empty());
    send("event_element_selected");
    search.check();  // takes the arrows off: none is touched (the sanitizers watch this)
    EXPECT_TRUE(search.isCompleted());
}

// --- the lava tutorial --------------------------------------------------------------------------

TEST_F(TutorialConditionsTest, TheLavaTutorialFinishesInOneStepWhenLavaIsAlreadyNew) {
    EventLog events({"event_tutorial_complete"});
    TiXmlElement data("Condition");
    data.SetAttribute("final_element", "lava");
    TutorialCreateLava lava;
    lava.load(&data);
    EXPECT_EQ(lava.getFinalElement(), "lava");
    EXPECT_EQ(lava.getFirstElement(), "Fire") << "absent attributes keep the defaults";
    EXPECT_FALSE(lava.check()) << "lava is not opened yet";
    current()->openElement("lava", 0, false);
    send("event_group_layout_changed");
    EXPECT_TRUE(lava.check());
    EXPECT_EQ(lava.getState(), TutorialCondition::kFinished);
    EXPECT_TRUE(demo.app.getConfig()->getBool("tutorial_complete"));
    EXPECT_EQ(events.counts["event_tutorial_complete"], 1);
    send("event_group_layout_changed");
    lava.check();
    EXPECT_EQ(events.counts["event_tutorial_complete"], 1) << "posted once";
}

TEST_F(TutorialConditionsTest, EventsWhileAnotherGameIsCurrentTakeTheArrowsOffAtOnce) {
    TutorialCreateLava lava;
    lava.popup().showAtRect("arrow", "", TutorialPopup::kLeft, ofRectangle(10, 10, 20, 20), ofPoint(0, 0, 0));
    send("event_element_selected");
    EXPECT_EQ(lava.popup().arrows().size(), 1u) << "main_game_1 is current";
    flow->setCurrentGame("main_game_2");
    send("event_element_selected");
    EXPECT_TRUE(lava.popup().arrows().empty());
}

TEST_F(TutorialConditionsTest, ThePortraitGuidanceFollowsTheOpenPanes) {
    TiXmlElement data("Condition");
    for (const char* a : {"first_group", "second_group"}) data.SetAttribute(a, a == std::string("first_group") ? "A" : "B");
    data.SetAttribute("first_element", "a1");
    data.SetAttribute("second_element", "b1");
    TutorialCreateLava lava;
    lava.load(&data);

    const ofRectangle groupA(10, 10, 40, 40), groupB(60, 10, 40, 40), leftPane(0, 100, 50, 50),
        rightPane(200, 100, 50, 50), element(5, 5, 5, 5);
    struct Case {
        const char* what;
        bool leftOpen, rightOpen;
        const char* left;
        const char* right;
        bool holdingFirst, sided;
        const char* name;
        const char* text;
        int direction;
        ofRectangle rect;
    };
    const int L = TutorialPopup::kLeft, R = TutorialPopup::kRight, U = TutorialPopup::kUp;
    const Case cases[] = {
        {"both closed", false, false, "", "", false, true, "arrow_group_expand", "TUTORIAL_CLICK_GROUP_TO_EXPAND", L,
         groupA},
        {"first on the left", true, false, "A", "", false, true, "arrow_group_expand",
         "TUTORIAL_TAP_GROUP_TO_EXPAND_R", R, groupB},
        {"first on the left, no sided texts", true, false, "A", "", false, false, "arrow_group_expand",
         "TUTORIAL_CLICK_GROUP_TO_EXPAND", R, groupB},
        {"first on the right", false, true, "", "A", false, true, "arrow_group_expand",
         "TUTORIAL_TAP_GROUP_TO_EXPAND_L", L, groupB},
        {"both open", true, true, "A", "B", false, true, "arrow_element", "TUTORIAL_CLICK_ELEMENT", U, element},
        {"both open, first held", true, true, "A", "B", true, true, "arrow_element", "TUTORIAL_CLICK_ELEMENT", U,
         element},
        {"a third group on the right", true, true, "A", "C", false, true, "arrow_group_collapse",
         "TUTORIAL_TAP_GROUP_TO_COLLAPSE_R", R, rightPane},
        {"a third group on the left", true, false, "C", "", false, false, "arrow_group_collapse",
         "TUTORIAL_TAP_GROUP_TO_COLLAPSE", L, leftPane},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string asked;
        TutorialCreateLava::PortraitField field;
        field.leftOpen = c.leftOpen;
        field.rightOpen = c.rightOpen;
        field.leftGroup = c.left;
        field.rightGroup = c.right;
        field.holdingFirst = c.holdingFirst;
        field.closedGroupRect = [&](const std::string& g) { return g == "A" ? groupA : g == "B" ? groupB : ofRectangle(); };
        field.elementRect = [&](bool left, const std::string& e) {
            asked = (left ? "left " : "right ") + e;
            return element;
        };
        field.leftPaneRect = leftPane;
        field.rightPaneRect = rightPane;
        const TutorialCreateLava::ArrowPlan plan = lava.portraitGuide(field, c.sided);
        EXPECT_TRUE(plan.show);
        EXPECT_EQ(plan.name, c.name);
        EXPECT_EQ(plan.text, c.text);
        EXPECT_EQ(plan.direction, c.direction);
        EXPECT_TRUE(plan.rect == c.rect);
        if (std::string(c.name) == "arrow_element") {
            EXPECT_EQ(asked, c.holdingFirst ? "right b1" : "left a1");
        }
    }
    // a missing picture shows nothing
    TutorialCreateLava::PortraitField none;
    none.closedGroupRect = [](const std::string&) { return ofRectangle(); };
    EXPECT_FALSE(lava.portraitGuide(none, true).show);
}

TEST_F(TutorialConditionsTest, TheLandscapeFormWaitsOneFrameAfterAResetBeforeTheGoalArrows) {
    demo.app.getLayoutManager()->addLayoutInfo("LayoutGroupsLandscape", "Groups", "groups_landscape.xml");
    demo.app.getChangeWidgetController().switchImmediately("Groups");
    Layout* groupsPage = demo.app.getCurrentLayout();
    ASSERT_NE(groupsPage, nullptr);
    for (int i = 0; i < 60; ++i) {
        double e = 16;
        groupsPage->update(e);
    }
    TiXmlElement data("Condition");
    data.SetAttribute("first_group", "basics");
    data.SetAttribute("second_group", "basics");
    TutorialCreateLava lava;
    lava.load(&data);
    lava.resetCommands();
    lava.check();
    EXPECT_FALSE(lava.isUpToDate());
    EXPECT_FALSE(lava.isFirstPass());
    EXPECT_TRUE(lava.popup().arrows().empty()) << "no group is open, so no collapse arrow either";
    lava.check();
    EXPECT_TRUE(lava.isUpToDate());
    std::vector<std::string> names;
    for (TutorialArrow* arrow : lava.popup().arrows()) names.push_back(arrow->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"arrow_goal", "arrow_group_expand"}));
    Widget* goal = groupsPage->findChild("status_bar_elements", true);
    ASSERT_NE(goal, nullptr);
    const ofRectangle r = TutorialPopup::screenRectOf(goal);
    const TutorialArrow* arrow = lava.popup().arrows().front();
    // drawn at twice its offset (50 units) right of the goal's middle, where it rests at the
    // offset or, moved off the goal's own text, without it
    EXPECT_NEAR(arrow->getBasePosition().x + arrow->getOffset().x, r.x + r.width / 2 + 100, 0.01);
}

TEST_F(TutorialConditionsTest, AfterARestartInTheFirstReactionTheNoteArrowFindsTheNewElementsGroup) {
    // the first reaction was made and saved (the tutorial in its note stage), but the program
    // ended before the result page counted the new element: new-element counts start empty,
    // and the state read back from the save gives the group of lava its badge again
    ReactionSource fireEarth;
    fireEarth.add("fire");
    fireEarth.add("earth");
    current()->applyReaction(fireEarth);
    ASSERT_TRUE(current()->isElementNew("lava"));
    const std::string group = current()->findElement("lava")->group;
    ASSERT_EQ(current()->getNewCount(group), 0);

    demo.app.getLayoutManager()->addLayoutInfo("LayoutGroupsLandscape", "Groups", "groups_landscape.xml");
    demo.app.getChangeWidgetController().switchImmediately("Groups");
    Layout* groupsPage = demo.app.getCurrentLayout();
    ASSERT_NE(groupsPage, nullptr);
    TiXmlElement data("Condition");
    data.SetAttribute("final_element", "lava");
    data.SetAttribute("first_group", "basics");
    data.SetAttribute("second_group", "basics");
    TutorialCreateLava lava;
    lava.load(&data);
    TiXmlElement saved("Condition");
    saved.SetAttribute("state", "1");
    lava.loadState(&saved);
    for (int i = 0; i < 60 && lava.popup().arrows().empty(); ++i) {
        double e = 16;
        groupsPage->update(e);
        send("event_group_layout_changed");
        lava.check();
    }
    ASSERT_EQ(lava.popup().arrows().size(), 1u) << "the note arrow shows without a new reaction";
    const TutorialArrow* arrow = lava.popup().arrows().front();
    EXPECT_EQ(arrow->getName(), "arrow_group_expand");
    Widget* target = groupsPage->findChild(group, true);
    ASSERT_NE(target, nullptr);
    // its tip on the group of lava (at its side, or just off it where the side's neighbours
    // leave the arrow no room)
    const ofRectangle r = TutorialPopup::screenRectOf(target);
    const ofPoint tip = arrow->getBasePosition() + arrow->getOffset();
    EXPECT_TRUE(tip.x >= r.x - 6 && tip.x <= r.x + r.width + 6 && tip.y >= r.y - 6 && tip.y <= r.y + r.height + 6)
        << "at the group of lava " << r.x << "," << r.y << " " << r.width << "x" << r.height << ": " << tip.x << ","
        << tip.y;
    EXPECT_TRUE(demo.app.getConfig()->getBool("tutorial_complete"));
    EXPECT_EQ(current()->getNewCount(group), 1) << "the group of lava wears its badge again";
    for (const auto& other : current()->getOpenedElementsByGroup())
        if (other.first != group) EXPECT_EQ(current()->getNewCount(other.first), 0) << other.first;
}
