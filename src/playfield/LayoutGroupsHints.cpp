// The portrait play screen beyond dragging: the hint dialog and what each hint kind does here,
// the box that offers a ghost element for mana, the requests served after each transition
// (groups to open, elements to combine, the element to select, "SELECT_ELEMENT") and the news
// badge on the toolbar's log button.
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/ChangeWidgetController.h"
#include "app/MessageLists.h"
#include "game/AdHintListener.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/LogicReactionInfo.h"
#include "graphics/ImageManager.h"
#include "graphics/ScreenScale.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "gui/JButton.h"
#include "gui/JImage.h"
#include "gui/JMessageBox.h"
#include "ofLog.h"
#include "playfield/LayoutGroups.h"
#include "playfield/PlayfieldReaction.h"
#include "base/Random.h"

namespace {

// The page of the first kind of hint.
const char* const kHintPage = "Hint1";

}  // namespace

// --- the hint dialog ----------------------------------------------------------------------------

void LayoutGroups::closeHintDialog() { hintDialog_.close(); }

// Makes this layout the ad hint delegate first, on every call, even one where toggle returns null.
// A null result means there is no dialog to lay out. Otherwise the rows are packed, the panel is
// shortened, the dialog is placed over the "hints" button, and only then is it added as a child.
void LayoutGroups::toggleHintDialog() {
    AdHintListener::instance().delegate = this;
    HintDialog* dialog = hintDialog_.toggle(*this, this);
    if (!dialog) return;
    // the kinds offered take the rows from the top, in their order; the others are hidden
    std::vector<float> rows;
    // Both lists are filled in kind order 1 to 3, but rows also takes the y of hidden items, so
    // rows[i] exists for each offered item.
    std::vector<Widget*> offered;
    for (int kind = 1; kind <= 3; ++kind) {
        Widget* item = dialog->findChild(std::to_string(kind), false);
        if (!item) continue;
        rows.push_back(item->getXmlRect().y);
        const bool shown = isHintKindOffered(kind);
        item->setVisible(shown);
        item->setConditionVisible(shown);
        if (shown) offered.push_back(item);
    }
    // With rows at y 10, 60 and 110 and kind 1 hidden, kind 2 moves to 10 and kind 3 to 60. The x
    // stays as the item's own layout has it.
    for (std::size_t i = 0; i < offered.size(); ++i)
        offered[i]->setPosition(offered[i]->getXmlRect().x, rows[i]);
    // the box's panel loses the rows left empty
    if (Widget* panel = dialog->findChild("panel", false)) {
        // The distance between the first two rows stands for every row's height, so the rows have
        // to be evenly spaced. With rows at 10, 60 and 110 and two kinds offered, the panel loses
        // (60 - 10) * 1 = 50.
        ofRectangle r = panel->getXmlRect();
        if (rows.size() > 1 && offered.size() < rows.size())
            r.height -= (rows[1] - rows[0]) * static_cast<float>(rows.size() - offered.size());
        panel->setFrame(r);
    }
    Widget* anchor = dialog->findChild("anchor", false);
    Widget* hints = findChild("hints", true);
    Widget* tail = dialog->findChild("bkg_tail", true);
    Widget* bkg = dialog->findChild("bkg", true);
    if (anchor && hints) {
        // the anchor on the top middle of the button
        const ofRectangle a = anchor->getFrame();
        // The point is half the button's width along its top edge, converted to this layout's
        // coordinates. Taking off the anchor's offset gives the dialog's origin: a button point at
        // (300, 40) and an anchor at (120, 10) put the dialog at (180, 30).
        ofPoint p = Widget::convertPoint(ofPoint(hints->getBounds().width * 0.5f, 0, 0), hints, this);
        p.x -= a.x;
        p.y -= a.y;
        const ofPoint t = tail ? Widget::convertPoint(ofPoint(0, 0, 0), tail, this) : ofPoint(0, 0, 0);
        const auto screenWidth = static_cast<float>(ScreenScale::instance().logicalWidth);
        if (p.x < -10) {
            // a.x + p.x is the button's middle again, so the tail is worked out from the button
            // while the box is held back at the screen edge. This has to happen before p.x is
            // overwritten.
            if (tail) tail->setPosition(ofPoint(a.x + p.x, t.y, t.z));
            p.x = -10;
        } else if (bkg && bkg->getBounds().width + p.x + 10 > screenWidth) {
            if (tail) tail->setPosition(ofPoint(a.x + p.x, t.y, t.z));
            p.x = screenWidth - bkg->getBounds().width + 10;
        }
        dialog->setPosition(p.x, p.y);
    }
    dialog->fitToChildren(false);
    addChild(dialog, HintDialogHolder::kDialogZ, true);
}

// Kinds other than 1 need no page of their own. Kind 1 switches to the hint page, so it is offered
// only when the application has a real layout for it. The answer decides both which rows the
// dialog shows and whether onHintChosen accepts a choice.
bool LayoutGroups::isHintKindOffered(int kind) {
    if (kind != 1) return true;
    const Application* app = Application::instance();
    return app && app->hasLayout(kHintPage) && !app->isStandInLayout(kHintPage);
}

// The offered test comes first, so hintsLeftOrShop is not asked about a kind that can't be used
// here.
void LayoutGroups::onHintChosen(int kind) {
    if (!isHintKindOffered(kind) || !HintDialogHolder::hintsLeftOrShop(kind)) return;
    const Watch self = watch();
    const bool shown = useHint(kind);
    if (!self) return;
    // The hint is spent only after useHint reports that it was shown; a failed search for a
    // reaction costs the player nothing.
    if (shown) {
        if (GameFlow* current = GameFlow::instance()) current->useHint(kind);
    }
}

// Finds a reaction hint and acts on it by kind: 1 names a result on the hint page, 2 opens the
// groups of the two sources, 3 also combines them. Returns false, with nothing requested, when no
// source pair comes out of the reaction. Spending the hint is left to onHintChosen.
bool LayoutGroups::useHint(int kind) {
    const Watch self = watch();
    GameFlow* flow = GameFlow::instance();
    Game* game = currentGame();
    Application* app = Application::instance();
    LogicReactionInfo reaction;
    if (flow) flow->findHintInMainGame(reaction);
    std::string first, second;
    if (!HintDialogHolder::sourcePair(reaction, false, first, second)) return false;
    auto groupOf = [game](const std::string& name) { return HintDialogHolder::visibleGroupOf(game, name); };
    if (kind == 1) {
        // The first result the player has not opened yet is preferred. With results A and B and A
        // already opened, pick becomes B.
        std::string pick;
        if (game) {
            const Game::ElementIndex& opened = game->getOpenedElements();
            for (const std::string& name : reaction.result.names) {
                if (!opened.count(name)) {
                    pick = name;
                    break;
                }
            }
        }
        // Reached when every result is already opened or there is no game. The cast to size_t
        // makes the modulo unsigned, so three names give an index from 0 to 2.
        if (pick.empty()) {
            auto it = reaction.result.names.begin();
            std::advance(it, static_cast<size_t>(qzRand()) % reaction.result.names.size());
            pick = *it;
        }
        if (app) {
            // The element's name goes into the message list before the page change is asked for,
            // so it is already waiting when the hint page comes up.
            app->getMessageLists().add("HINT_ELEMENT", pick);
            app->getChangeWidgetController().changeWidget(kHintPage, "");
        }
        EventDispatcher::instance().post("use_hint_1", this);
        return true;
    }
    if (kind == 2) {
        requested_[0] = groupOf(first);
        requested_[1] = groupOf(second);
        openRequestedGroups();
        if (!self) return true;
        EventDispatcher::instance().post("use_hint_2", this);
        return true;
    }
    if (kind == 3) {
        // The pair is only noted here. serveRequests attempts the reaction once both group
        // requests have been emptied and both panels are open.
        combine_[0] = first;
        combine_[1] = second;
        requested_[0] = groupOf(first);
        requested_[1] = groupOf(second);
        openRequestedGroups();
        if (!self) return true;
        // the next update completes the transition at once and serves the requests
        transitionEnd_ = 1;
        EventDispatcher::instance().post("use_hint_3", this);
        return true;
    }
    return true;
}

// Opens the groups of both sources like hint kind 2, but also asks for the first source to be
// selected. It never calls GameFlow::useHint, so no hint is spent.
void LayoutGroups::showHintReaction() {
    GameFlow* flow = GameFlow::instance();
    Game* game = currentGame();
    LogicReactionInfo reaction;
    if (flow) flow->findHintInMainGame(reaction);
    std::string first, second;
    if (!HintDialogHolder::sourcePair(reaction, false, first, second)) return;
    auto groupOf = [game](const std::string& name) { return HintDialogHolder::visibleGroupOf(game, name); };
    requested_[0] = groupOf(first);
    requested_[1] = groupOf(second);
    selectRequest_ = first;
    openRequestedGroups();
}

// --- requests -----------------------------------------------------------------------------------

void LayoutGroups::serveRequests() {
    // Requests are served in a fixed order: groups, then the pair to combine, then the selection.
    // The later ones look elements up in the panels, which works only once the groups are open.
    const Watch self = watch();
    if (!requested_[0].empty() || !requested_[1].empty()) {
        openRequestedGroups();
        if (!self) return;
    }
    // A group request still standing means the panels are not ready; the combination and the
    // selection stay stored for a later call.
    if (!requested_[0].empty() || !requested_[1].empty()) return;
    if (!combine_[0].empty() && !combine_[1].empty() && state_ == StateBoth) {
        // Copied and cleared before the attempt, so the pair is tried once and is not found again
        // if the reaction leads back here.
        const std::string e1 = combine_[0];
        const std::string e2 = combine_[1];
        combine_[0].clear();
        combine_[1].clear();
        // an element missing from its panel gives -1, and the attempt fails with an empty name
        if (left_.indexOf(e1) >= 0) attemptReaction(&left_, &right_, left_.indexOf(e1), right_.indexOf(e2));
        else attemptReaction(&right_, &left_, right_.indexOf(e1), left_.indexOf(e2));
        return;
    }
    if (selectRequest_.empty()) return;
    GroupPanel* panel = &left_;
    int index = left_.indexOf(selectRequest_);
    if (index < 0) {
        panel = &right_;
        index = right_.indexOf(selectRequest_);
    }
    // The element is in neither panel. The request is kept, and a later call looks again.
    if (index < 0) return;
    selectRequest_.clear();
    clickElement(panel, index);
}

// Takes one "SELECT_ELEMENT" message and turns it into requests for serveRequests. An element that
// is not available gets the ghost purchase box, yet its group is still opened if it is visible;
// only an available one is also selected.
void LayoutGroups::readSelectElementRequest() {
    Application* app = Application::instance();
    const std::string element = app ? app->getMessageLists().pop("SELECT_ELEMENT") : std::string();
    Game* game = currentGame();
    if (element.empty() || !game) return;
    const Watch self = watch();
    const bool available = game->isElementAvailable(element);
    if (!available) {
        showGhostPurchase(element);
        if (!self) return;
        // Showing the box may have run other code, so the game is fetched anew instead of trusting
        // the earlier pointer.
        game = currentGame();
        if (!game) return;
    }
    const Game::ElementIndex& visible = game->getVisibleElements();
    auto it = visible.find(element);
    if (it == visible.end() || !it->second) return;
    // Only one group is wanted, so a leftover request for the second side is dropped.
    requested_[0] = it->second->group;
    requested_[1].clear();
    if (available) selectRequest_ = element;
}

// --- ghost purchases ----------------------------------------------------------------------------

bool LayoutGroups::showGhostPurchase(const std::string& element) {
    Game* game = currentGame();
    Game::ElementInfo* record = game ? game->findElement(element) : nullptr;
    if (!record) return false;
    // only an element the game has opened and that still waits as a ghost can be bought
    const Game::ElementIndex& opened = game->getOpenedElements();
    if (!opened.count(element) || record->ghostTime <= 0) {
        ofLog(OF_NOTICE, "groups: \"%s\" is not a waiting ghost; nothing is offered", element.c_str());
        return false;
    }
    Application* app = Application::instance();
    if (!app) return false;
    const std::string text = ghostPurchaseText(element);
    const uint32_t price = ghostElementPrice();
    // Each box gets its own tag, and the purchase is recorded under it before the box is shown,
    // ready for dialogClosed. If no box comes up, the entry is erased again.
    const int tag = ++lastGhostTag_;
    ghostPurchases_[tag] = GhostPurchase{element, price};
    JMessageBox* box = app->showMessageBox(this, tag, text, "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    if (!box) {
        ghostPurchases_.erase(tag);
        return false;
    }
    box->setPrice(std::to_string(price));
    box->priceIcon.clear();
    box->setLayoutDirty(true);
    return true;
}

// The box's answer arrives here, and the records kept by tag go along so that it can be matched to
// its element and price.
void LayoutGroups::dialogClosed(Dialog* dialog, int value) { settleGhostPurchase(ghostPurchases_, dialog, value); }

// --- the badge ----------------------------------------------------------------------------------

JImage* LayoutGroups::findBadge() { return LogBadge::find(*this); }

// The layout is marked dirty only when the holder reports a change, not on each call.
void LayoutGroups::setBadgeImage(const std::string& name) {
    if (badge_.set(*this, name)) setLayoutDirty(true);
}

void LayoutGroups::releaseBadgeImage() { badge_.release(*this); }

void LayoutGroups::releaseTextures() {
    releaseBadgeImage();
    Layout::releaseTextures();
}
