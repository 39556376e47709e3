/*
 * Leads the player to open two given groups, one on each side, and to select the first element and
 * then the second, with arrows worked out anew from what is on show at each step. State 0 is this
 * guidance, state 1 the note about the new element after a reaction, and state 2 means that the
 * next step calls complete(). step() settles the state first and then hands over to the portrait
 * or the landscape form. The portrait form decides in portraitGuide() from a plain description of
 * the page, while the landscape form reads the widgets directly and often waits for them to come
 * to rest.
 */
#include "screens/TutorialCreateLava.h"

#include <tinyxml.h>

#include <cstdint>
#include <map>
#include <string>

#include "app/Application.h"
#include "app/ChangeWidgetController.h"
#include "app/Config.h"
#include "app/Localization.h"
#include "app/MessageLists.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "gui/Layout.h"
#include "gui/LayoutManager.h"
#include "playfield/BaseElementImage.h"
#include "playfield/GroupImage.h"
#include "playfield/GroupLandscapeGameWidget.h"
#include "playfield/GroupLandscapeWidgetElements.h"
#include "playfield/GroupLandscapeWidgetGroups.h"
#include "playfield/LayoutGroups.h"
#include "playfield/PaneControllerWidget.h"

namespace {

// While another game is current, each event heard takes the arrows off at once, without waiting
// for a check.
const char* const kTutorialGame = "main_game_1";
const char* const kGamePage = "game";
// The closed group the portrait note arrow points at.
const char* const kNoteGroup = "Fire";
// A selected element of this name shows no arrow in the landscape form.
const char* const kQuietSelection = "Earth";

const ofPoint kNoOffset(0, 0, 0);

bool isLandscapeAspect() {
    Application* app = Application::instance();
    LayoutManager* layouts = app ? app->getLayoutManager() : nullptr;
    // Without a layout manager the landscape form is taken.
    return !layouts || layouts->isLandscape();
}

bool isPageSwitching() {
    Application* app = Application::instance();
    return app && app->getChangeWidgetController().getState() != ChangeWidgetController::Idle;
}

bool hasSidedTexts() {
    const Localization* texts = Localization::instance();
    // This one key stands for the whole set: when it has a text, the "_L" and "_R" forms of both
    // the expand and the collapse texts are used, so a language needs all four or none.
    return texts && !texts->getString("TUTORIAL_TAP_GROUP_TO_EXPAND_L", true).empty();
}

// Picture frames are relative to the page's "game" child; adding its position gives the place on
// the page.
ofRectangle moved(const ofRectangle& r, const ofPoint& origin) {
    return ofRectangle(r.x + origin.x, r.y + origin.y, r.width, r.height);
}

// An all-zero rectangle is how the lookups below say that there is no picture to point at.
bool isEmptyRect(const ofRectangle& r) { return r.x == 0 && r.y == 0 && r.width == 0 && r.height == 0; }

}  // namespace

TutorialCreateLava::TutorialCreateLava() {
    // Only the reaction changes the state; the other three events just make the arrows out of
    // date.
    listenTo({"event_element_selected", "event_element_reaction", "event_widget_did_change",
              "event_group_layout_changed"});
}

TutorialCreateLava::~TutorialCreateLava() { stopListening(); }

void TutorialCreateLava::load(const TiXmlElement* element) {
    if (element) {
        // An attribute that is absent leaves the name as it was.
        if (const char* text = element->Attribute("final_element")) finalElement_ = text;
        if (const char* text = element->Attribute("first_element")) firstElement_ = text;
        if (const char* text = element->Attribute("second_element")) secondElement_ = text;
        if (const char* text = element->Attribute("first_group")) firstGroup_ = text;
        if (const char* text = element->Attribute("second_group")) secondGroup_ = text;
    }
    TutorialCondition::load(element);
}

void TutorialCreateLava::resetCommands() {
    TutorialCondition::resetCommands();
    // The guidance starts with its waiting pass again, and counts due from an earlier load are
    // dropped.
    firstPass_ = true;
    countsToRestore_ = false;
}

bool TutorialCreateLava::onEvent(Event* event) {
    GameFlow* flow = GameFlow::instance();
    if (!flow || flow->getCurrentGameName() != kTutorialGame) removeWidgets();
    // Any reaction ends the guidance, whichever elements took part. The note of state 1 is shown
    // by the next step.
    if (event && state_ == 0 && event->name() == "event_element_reaction") state_ = 1;
    return TutorialCondition::onEvent(event);
}

void TutorialCreateLava::complete() {
    upToDate_ = true;
    // The finished state comes before saveGame() so that the save holds it, and the event goes out
    // last, when save and setting are already written. The event lives on this stack frame, so it
    // is gone once dispatch() has returned and this method ends.
    state_ = kFinished;
    removeWidgets();
    saveGame();
    Application* app = Application::instance();
    if (Config* config = app ? app->getConfig() : nullptr) config->setBool("tutorial_complete", true);
    Event done("event_tutorial_complete", this);
    EventDispatcher::instance().dispatch(&done);
}

void TutorialCreateLava::loadState(const TiXmlElement* element) {
    TutorialCondition::loadState(element);
    // In state 1 the landscape note finds its group by the count of new elements, so a game loaded
    // in that state has its counts checked before the note is shown.
    countsToRestore_ = state_ == 1;
}

void TutorialCreateLava::restoreNewCounts(Game& game) {
    // Rebuilds the count of new elements for groups where it is 0: a group with two new elements
    // gets 2, and a group that already has a count is left alone, so nothing is counted twice. The
    // numbers are gathered first, so that addNew() does not change the game while its groups are
    // being walked.
    std::map<std::string, int32_t> made;
    for (const auto& group : game.getOpenedElementsByGroup()) {
        if (game.getNewCount(group.first) != 0) continue;
        for (const auto& element : group.second)
            if (game.isElementNew(element.first)) ++made[group.first];
    }
    for (const auto& group : made)
        for (int32_t i = 0; i < group.second; ++i) game.addNew(group.first);
}

void TutorialCreateLava::step() {
    Game* game = currentGame();
    // A final element that is already new when the guidance would start leaves nothing to teach:
    // the state goes straight to 2 and the tutorial completes in this same step.
    if (game && state_ == 0 && game->isElementNew(finalElement_)) state_ = 2;
    if (state_ != 1) countsToRestore_ = false;
    // Without a current game the flag stays set, and a later step restores the counts.
    if (game && countsToRestore_) {
        countsToRestore_ = false;
        restoreNewCounts(*game);
    }
    const bool sided = hasSidedTexts();
    // State 2 was set by an earlier step or just above, or came from a save. Completing needs no
    // page, so it comes before the page is looked up.
    if (state_ == 2) {
        complete();
        return;
    }
    if (state_ == kFinished) return;
    Layout* screen = currentScreen();
    // The up-to-date flag is still false here, so the next check tries again.
    if (!screen) return;
    if (isLandscapeAspect())
        stepLandscape(screen, sided);
    else
        stepPortrait(screen, sided);
}

// --- portrait ----------------------------------------------------------------------------------

TutorialCreateLava::ArrowPlan TutorialCreateLava::portraitGuide(const PortraitField& f, bool sided) const {
    // Reads nothing but the field and the configured names. Case 0 is no side open, case 1 the
    // first group open alone, case 2 both wanted groups open on either side, and case 4 everything
    // else, where a side has to be closed. A target without a rectangle leaves show false.
    ArrowPlan plan;
    auto rectOrEmpty = [](const ofRectangle& r, ArrowPlan& p) {
        p.rect = r;
        p.show = !isEmptyRect(r);
    };
    const bool leftFirst = f.leftOpen && f.leftGroup == firstGroup_;
    const bool rightFirst = f.rightOpen && f.rightGroup == firstGroup_;
    int sub = 4;
    if (!f.leftOpen && !f.rightOpen)
        sub = 0;
    else if ((leftFirst && !f.rightOpen) || (rightFirst && !f.leftOpen))
        sub = 1;
    else if ((leftFirst && f.rightOpen && f.rightGroup == secondGroup_) ||
             (f.leftOpen && f.leftGroup == secondGroup_ && rightFirst))
        sub = 2;

    if (sub == 0) {
        plan.name = "arrow_group_expand";
        plan.text = "TUTORIAL_CLICK_GROUP_TO_EXPAND";
        plan.direction = TutorialPopup::kLeft;
        if (f.closedGroupRect) rectOrEmpty(f.closedGroupRect(firstGroup_), plan);
    } else if (sub == 1) {
        // The second group is to open on the side still free: with the first group on the left,
        // the arrow and the text say right.
        const bool right = leftFirst;
        plan.name = "arrow_group_expand";
        if (!sided)
            plan.text = "TUTORIAL_CLICK_GROUP_TO_EXPAND";
        else
            plan.text = right ? "TUTORIAL_TAP_GROUP_TO_EXPAND_R" : "TUTORIAL_TAP_GROUP_TO_EXPAND_L";
        plan.direction = right ? TutorialPopup::kRight : TutorialPopup::kLeft;
        if (f.closedGroupRect) rectOrEmpty(f.closedGroupRect(secondGroup_), plan);
    } else if (sub == 2) {
        // Once the first element is held or selected the arrow moves to the second one. The groups
        // may be open either way round, so the side is found from the group's name.
        const std::string& element = f.holdingFirst ? secondElement_ : firstElement_;
        const std::string& group = f.holdingFirst ? secondGroup_ : firstGroup_;
        const bool left = f.leftGroup == group;
        plan.name = "arrow_element";
        plan.text = "TUTORIAL_CLICK_ELEMENT";
        plan.direction = TutorialPopup::kUp;
        if (f.elementRect) rectOrEmpty(f.elementRect(left, element), plan);
    } else {
        const bool leftShowsFirst = f.leftOpen && f.leftGroup == firstGroup_;
        // The side showing the first group is kept and the other one closes. First on the left
        // with a wrong group on the right closes the right, and the mirrored case closes the left.
        // With no first group on show, an open left side closes before the right one, and a wrong
        // group open alone on the right closes there.
        const bool closeLeft = !leftShowsFirst && (rightFirst || f.leftOpen);
        plan.name = "arrow_group_collapse";
        if (!sided)
            plan.text = "TUTORIAL_TAP_GROUP_TO_COLLAPSE";
        else
            plan.text = closeLeft ? "TUTORIAL_TAP_GROUP_TO_COLLAPSE_L" : "TUTORIAL_TAP_GROUP_TO_COLLAPSE_R";
        plan.direction = closeLeft ? TutorialPopup::kLeft : TutorialPopup::kRight;
        rectOrEmpty(closeLeft ? f.leftPaneRect : f.rightPaneRect, plan);
    }
    return plan;
}

void TutorialCreateLava::stepPortrait(Layout* screen, bool sided) {
    auto* groups = dynamic_cast<LayoutGroups*>(screen);
    // On another page the step leaves the flag false and so waits, check after check, for the
    // groups page.
    if (!groups || screen->getLayoutName() != "Groups") return;
    Widget* gameChild = screen->findChild("game", true);
    const ofPoint origin = gameChild ? gameChild->getPosition() : ofPoint(0, 0, 0);
    const int s = groups->getState();
    const bool leftOpen = s == LayoutGroups::StateLeft || s == LayoutGroups::StateBoth;
    const bool rightOpen = s == LayoutGroups::StateRight || s == LayoutGroups::StateBoth;
    auto closedGroupRect = [groups, origin](const std::string& group) {
        GroupImage* picture = groups->findGroupPicture(group);
        return picture ? moved(picture->getFrame(), origin) : ofRectangle();
    };

    // The note stays in state 1, shown again after each event, until a side is open. That step
    // removes the note and sets state 2, and since it counts as up to date, complete() runs only
    // after one more event.
    if (state_ == 1) {
        Application* app = Application::instance();
        if (app) app->getMessageLists().pop("END_REACTION");
        popup_.showAtRect("arrow_group_expand", "TUTORIAL_NOTE_NEW_ELEMENT", TutorialPopup::kLeft,
                          closedGroupRect(kNoteGroup), kNoOffset);
        upToDate_ = true;
        if (leftOpen || rightOpen) {
            removeWidgets();
            state_ = 2;
        }
        return;
    }
    if (state_ != 0) return;

    PortraitField field;
    field.leftOpen = leftOpen;
    field.rightOpen = rightOpen;
    // The group name is read only for an open side; a closed side keeps an empty name and is told
    // apart by its flag.
    if (leftOpen) field.leftGroup = groups->getLeftPanel().picture()->getGroup();
    if (rightOpen) field.rightGroup = groups->getRightPanel().picture()->getGroup();
    field.holdingFirst = groups->isHoldingElement(firstElement_) || groups->isElementSelected(firstElement_);
    field.closedGroupRect = closedGroupRect;
    field.elementRect = [groups, origin](bool left, const std::string& element) {
        const GroupPanel& panel = left ? groups->getLeftPanel() : groups->getRightPanel();
        ElementImage* picture = panel.findPicture(element);
        return picture ? moved(picture->getFrame(), origin) : ofRectangle();
    };
    field.leftPaneRect = moved(groups->getLeftPanel().picture()->getFrame(), origin);
    field.rightPaneRect = moved(groups->getRightPanel().picture()->getFrame(), origin);
    const ArrowPlan plan = portraitGuide(field, sided);
    // When the target is not on the page no arrow is shown, but the step still counts as done and
    // the next event looks again.
    if (plan.show) popup_.showAtRect(plan.name, plan.text, plan.direction, plan.rect, kNoOffset);
    upToDate_ = true;
}

// --- landscape ---------------------------------------------------------------------------------

void TutorialCreateLava::stepLandscape(Layout* screen, bool sided) {
    auto* play = dynamic_cast<BaseGroupLandscapeGameWidget*>(screen->findChild("game", true));
    if (!play) return;
    PaneControllerWidget* leftPane = play->getPane(0);
    PaneControllerWidget* rightPane = play->getPane(1);
    Widget* leftPage = leftPane ? leftPane->getPane(kGamePage) : nullptr;
    Widget* rightPage = rightPane ? rightPane->getPane(kGamePage) : nullptr;
    // These early returns leave the flag false, so the step is repeated at each check until the
    // whole page is built.
    if (!leftPage || !rightPage) return;
    auto* leftElements = dynamic_cast<BaseGroupLandscapeWidgetElements*>(leftPage->findChild("elements", false));
    auto* leftGroups = dynamic_cast<GroupLandscapeWidgetGroups*>(leftPage->findChild("groups", false));
    auto* rightElements = dynamic_cast<BaseGroupLandscapeWidgetElements*>(rightPage->findChild("elements", false));
    auto* rightGroups = dynamic_cast<GroupLandscapeWidgetGroups*>(rightPage->findChild("groups", false));
    if (!leftElements || !leftGroups || !rightElements || !rightGroups) return;
    // Tells whether the playfield still exists. It is tested after an arrow has been shown and
    // before the widgets found above are used again, since they belong to the same playfield.
    const Watch self = play->watch();

    if (state_ == 1) {
        Game* game = currentGame();
        std::string target;
        // The note goes to the first group in the left list's order that has a new element. With
        // none, or without a game, the state stays 1 and the next event searches again.
        for (const std::string& name : leftGroups->getNames()) {
            if (game && game->getNewCount(name) != 0) {
                target = name;
                break;
            }
        }
        if (target.empty()) {
            upToDate_ = true;
            return;
        }
        // back from the reaction the left side still shows the group the reaction came from:
        // it closes, so that the arrow points at the new element's group at once
        if (!leftPane->isBusy() && leftPane->getCurrentPane() == kGamePage && !leftGroups->isVisible() &&
            leftElements->isVisible() && !leftElements->isAnimating() && !leftGroups->isAnimating()) {
            // Closing takes time, so the step returns with the flag still false, and later checks
            // come back here until the group list is visible and at rest.
            play->closeGroup(leftElements, leftElements->getGroup(), false);
            return;
        }
        // not while the page is still coming in: the end of its entrance is an event, which
        // would take the note off as soon as it is shown
        if (!leftPane->isBusy() && leftGroups->isVisible() && !leftGroups->isAnimating() &&
            !leftGroups->isLayoutDirty() && !isPageSwitching()) {
            popup_.showAtWidget("arrow_group_expand", "TUTORIAL_NOTE_NEW_ELEMENT", TutorialPopup::kLeft,
                                leftGroups->findChild(target, true), kNoOffset);
            // The note counts as up to date, so it stays until the next event; the check then
            // removes it and state 2 leads to complete(). The setting is written already here, so
            // it holds even if no further event comes in this session.
            upToDate_ = true;
            state_ = 2;
            Application* app = Application::instance();
            if (Config* config = app ? app->getConfig() : nullptr) config->setBool("tutorial_complete", true);
        }
        return;
    }
    if (state_ != 0) return;
    // while groups fly or a pane switches (the player's own opening, or a hint opening both
    // groups and making its reaction by itself) the guidance waits: an arrow taken then would
    // point at a group that is already opening; the step runs again at the next frame
    if (play->isBusy()) return;

    // Kept because firstPass_ is changed below, before the right side asks whether this pass began
    // as the first one.
    const bool firstPassAtStart = firstPass_;
    // The left side is ready for an arrow only when its pane is at rest on the game page; whether
    // its elements or its group list are visible then decides which arrow fits.
    const bool leftBusy = leftPane->isBusy();
    const bool leftOnGame = leftPane->getCurrentPane() == kGamePage;
    const bool leftElementsReady = !leftBusy && leftElements->isVisible() && leftOnGame;
    const bool leftGroupsReady = !leftBusy && leftGroups->isVisible() && leftOnGame;
    const bool leftFirst = leftElements->getGroup() == firstGroup_;

    // Two arrows stand together here, one at the goal in the status bar and one at the group to
    // open, which is why their names differ.
    if (leftGroupsReady && !firstPass_) {
        popup_.showAtWidget("arrow_goal", "TUTORIAL_GOAL", TutorialPopup::kUp,
                            screen->findChild("status_bar_elements", true), ofPoint(50, -5, 0));
        if (!self) return;
        popup_.showAtWidget("arrow_group_expand", "TUTORIAL_CLICK_GROUP_TO_EXPAND", TutorialPopup::kLeft,
                            leftGroups->findChild(firstGroup_, true), kNoOffset);
    } else if (leftElementsReady && !leftFirst) {
        // The left side is open on a group other than the first, which has to be closed before the
        // first can be opened there.
        popup_.showAtWidget("arrow_group_collapse",
                            sided ? "TUTORIAL_TAP_GROUP_TO_COLLAPSE_L" : "TUTORIAL_TAP_GROUP_TO_COLLAPSE",
                            TutorialPopup::kLeft, leftElements->findChild("group", true), kNoOffset);
    }
    if (!self) return;

    // The first pass with the left pane at rest only clears the mark and returns with the flag
    // false, so the opening arrows come at the next check: pass one shows no goal, pass two does.
    if (firstPass_ && !leftPane->isBusy()) {
        firstPass_ = false;
        return;
    }
    // A pane still moving sets the mark again, so the pass after the movement waits once more.
    firstPass_ = leftPane->isBusy();

    // The right side gets its turn only when the left shows the first group, so the player is led
    // through one side at a time.
    if (leftElementsReady && leftFirst && !firstPassAtStart) {
        const bool rightBusy = rightPane->isBusy();
        const bool rightOnGame = rightPane->getCurrentPane() == kGamePage;
        const bool rightElementsReady = !rightBusy && rightElements->isVisible();
        const bool rightSecond = rightElements->getGroup() == secondGroup_;
        if (!rightElementsReady && rightOnGame) {
            // The right side shows no elements yet, so the arrow asks for the second group in its
            // list.
            popup_.showAtWidget("arrow_group_expand", "TUTORIAL_CLICK_GROUP_TO_EXPAND", TutorialPopup::kRight,
                                rightGroups->findChild(secondGroup_, true), kNoOffset);
        } else if (rightElementsReady && !rightSecond && rightOnGame) {
            popup_.showAtWidget("arrow_group_collapse",
                                sided ? "TUTORIAL_TAP_GROUP_TO_COLLAPSE_R" : "TUTORIAL_TAP_GROUP_TO_COLLAPSE",
                                TutorialPopup::kRight, rightElements->findChild("group", true), kNoOffset);
        } else if (rightElementsReady && rightSecond) {
            // the element's arrow points up from below the row: beside it, its tip would cover
            // the next element
            BaseElementImage* selected = play->getSelectedElement();
            const std::string selectedName = selected ? selected->getElementName() : std::string();
            // Having nothing selected and having the wrong element selected are treated alike: the
            // arrow goes back to the first element.
            if (!selected || selectedName != firstElement_) {
                popup_.showAtWidget("arrow_element", "TUTORIAL_CLICK_ELEMENT", TutorialPopup::kUp,
                                    leftElements->findPicture(firstElement_), kNoOffset);
            } else if (selectedName != kQuietSelection) {
                // Only reached with the first element selected, so the quiet name matters only
                // when that element is "Earth"; the second element then gets no arrow.
                popup_.showAtWidget("arrow_element", "TUTORIAL_CLICK_ELEMENT", TutorialPopup::kUp,
                                    rightElements->findPicture(secondElement_), kNoOffset);
            }
        }
    }
    // What is shown now stays until an event, a load or a reset clears the flag.
    upToDate_ = true;
}
