// The drag road of the landscape play widget: pressing an element picture makes an enlarged
// copy on the drag layer, moving it highlights a drop target, releasing it on a target (or a
// click on a second picture) attempts the reaction, and a ghost asks to be bought.
#include <cmath>
#include <memory>
#include <vector>

#include "app/Application.h"
#include "app/ChangeWidgetController.h"
#include "app/Config.h"
#include "app/ConfigPrice.h"
#include "app/MessageLists.h"
#include "app/SoundTable.h"
#include "core/Command.h"
#include "core/CommandHandler.h"
#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "effects/EffectorImage.h"
#include "effects/EffectorWidgetMoveSin.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/TesselGame.h"
#include "gui/JMessageBox.h"
#include "ofLog.h"
#include "ofUtils.h"
#include "playfield/AlphabetWidget.h"
#include "playfield/GroupLandscapeGameWidget.h"
#include "playfield/GroupLandscapeWidgetElements.h"
#include "playfield/LandscapeGridMath.h"
#include "playfield/PlayfieldReaction.h"
#include "utils/Quotes.h"

namespace {

// The drag copy's frame is larger than the picture by this factor, and a highlighted target is
// scaled by the same one: a picture 100 wide gives a copy 130 wide.
constexpr float kEnlarge = 1.3f;
// The overlap must be strictly above this share, so a target covered by exactly 0.3 is not
// highlighted.
constexpr float kHighlightOverlap = 0.3f;
// This is the float epsilon: practically only a move event that still lies on the press point
// falls below it and posts no drag event.
constexpr float kMoveEpsilon = 1.1920929e-7f;
constexpr int kFreeSlotLimit = 10;

// A missing picture, or one without element info, counts as no ghost, so callers need no null test
// of their own.
bool isGhost(const BaseElementImage* picture) {
    const Game::ElementInfo* info = picture ? picture->getInfo() : nullptr;
    return info && info->ghostTime > 0;
}

Config* appConfig() {
    Application* app = Application::instance();
    return app ? app->getConfig() : nullptr;
}

void playEffect(const std::string& name) {
    Application* app = Application::instance();
    if (SoundTable* sounds = app ? app->getSoundTable() : nullptr) sounds->playIfEnabled(name);
}

// The picture's name, and its origin in screen coordinates with its own size.
ReactionRecord::Element recordElement(BaseElementImage* picture) {
    const ofPoint origin = Widget::convertPoint(ofPoint(0, 0, 0), picture, nullptr);
    const ofRectangle own = picture->getBounds();
    return ReactionRecord::Element{picture->getElementName(), ofRectangle(origin.x, origin.y, own.width, own.height)};
}

}  // namespace

// The search panel's drop targets: the pictures of its alphabet index "search", asked with
// AlphabetWidget::findMostOverlapped (the overlap as a share of the picture's own area).
BaseElementImage* findMostOverlappedInSearch(Widget* dragCopy, AlphabetWidget* list, float& overlap) {
    overlap = 0;
    if (!dragCopy || !list) return nullptr;
    return list->findMostOverlapped(dragCopy, &overlap);
}

// Gives a list only while the search panel is the current panel of that side, so pictures on a
// page that is not showing do not become drop targets. Null also stands for a side without a pane.
AlphabetWidget* BaseGroupLandscapeGameWidget::searchListOf(int side) {
    if (panelOf(side) != "search_panel") return nullptr;
    PaneControllerWidget* pane = getPane(side);
    Widget* page = pane ? pane->getPane("search_panel") : nullptr;
    return page ? dynamic_cast<AlphabetWidget*>(page->findChild("search", true)) : nullptr;
}

// The first hit wins, not the largest overlap: both element grids are asked before the search
// lists, and left before right. With nothing found, overlap is 0 and side is -1.
BaseElementImage* BaseGroupLandscapeGameWidget::findCandidate(Widget* copy, float& overlap, int& side) {
    overlap = 0;
    side = -1;
    for (int s : {0, 1}) {
        BaseGroupLandscapeWidgetElements* grid = gridsOf(s).elements;
        if (!grid || !grid->isVisible()) continue;
        if (BaseElementImage* found = grid->findDropTarget(copy, overlap)) {
            side = s;
            return found;
        }
    }
    for (int s : {0, 1}) {
        if (BaseElementImage* found = findMostOverlappedInSearch(copy, searchListOf(s), overlap)) {
            side = s;
            return found;
        }
    }
    // The lookups above write into overlap even when they return null, so it is put back to 0
    // here.
    overlap = 0;
    return nullptr;
}

// Called on each move, so it must cope with the same candidate again. With A at 0.35 it is
// highlighted and stays so while it remains the candidate; at 0.25 the first test clears it and
// the second does not set it again. A change from A to B clears A before B is enlarged, so one
// target at most is highlighted.
void BaseGroupLandscapeGameWidget::highlightCandidate(BaseElementImage* candidate, float overlap) {
    if (candidate != highlighted_.get() || !(overlap > kHighlightOverlap)) clearHighlight();
    if (candidate && overlap > kHighlightOverlap && canCombine(candidate, dragCopy_.get())) {
        highlighted_ = candidate;
        candidate->setScale(kEnlarge);
    }
}

// Starts a drag in a fixed order: end the old one, settle the selection and running shakes, place
// the copy over the picture, then hide the picture. Nothing starts while a reaction is under way.
void BaseGroupLandscapeGameWidget::elementDown(BaseElementImage* picture, const ofPoint& point) {
    if (!picture || reactionStarted_) return;
    const Watch self = watch();
    const Watch pressed = picture->watch();
    // A copy left from an earlier press goes first, which also shows its source again. This posts
    // an event whose listeners may delete the widget or the pressed picture, hence the two checks
    // after it.
    removeDragCopy();
    if (!self || !pressed) return;
    // a ghost waits for its release
    if (isGhost(picture)) return;
    // The selected picture swings, so its rotation is put back to 0 before its origin is measured
    // for the copy. For any other picture the hook hears of the press, and it may delete things
    // too.
    if (picture == selected_.get()) {
        picture->setRotation(0);
    } else {
        onPressWhileSelected(selected_.get(), picture);
        if (!self || !pressed) return;
    }
    for (const char* name : {"wrong_1", "wrong_2"}) {
        if (Effector* shake = effectors_.findByName(name)) {
            // The shake is run past its end before it is removed, so it finishes its course
            // instead of leaving the picture stopped in mid-swing.
            double past = shake->duration + 1000;
            shake->update(past);
            effectors_.removeByName(name);
        }
    }
    if (!dragLayer_.get()) {
        dragLayer_ = new Widget("drag_layer");
        addChild(dragLayer_.get(), 2000, true);
        dragLayer_->setFrame(bounds_);
    }
    Widget* layer = dragLayer_.get();
    BaseElementImage* copy = createDragCopy(picture->getInfo(), "drag");
    if (!copy) return;
    dragCopy_ = copy;
    ofPoint origin = convertPoint(ofPoint(0, 0, 0), picture, layer);
    copy->setDelegate(this);
    const ofRectangle own = picture->getBounds();
    // Half of the growth is taken off on each axis, so the copy stays centred on the picture: for
    // a width of 100 the copy is 130 wide and starts 15 further left.
    origin.x -= own.width * (kEnlarge - 1.0f) * 0.5f;
    origin.y -= own.height * (kEnlarge - 1.0f) * 0.5f;
    // Together with touchDownPoint_ this is the fixed base of the drag; elementMoved computes
    // positions from the two and does not change them.
    dragOrigin_ = origin;
    copy->setFrame(ofRectangle(origin.x, origin.y, own.width * kEnlarge, own.height * kEnlarge));
    copy->prepare();
    layer->addChild(copy, 0, true);
    layer->setVisible(true);
    touchDownPoint_ = point;
    source_ = picture;
    // The copy stands in for the picture from here on. removeDragCopy shows the picture again
    // through source_, so source_ has to be set whenever the picture is hidden.
    picture->setVisible(false);
    playEffect("element_click");
    JEvent interaction("e_user_interaction", this, std::string("{}"));
    EventDispatcher::instance().dispatch(&interaction);
    if (!self) return;
    // The dispatch above may have ended the drag, so the copy is read again from its reference
    // instead of using the local pointer.
    if (BaseElementImage* alive = dragCopy_.get())
        EventDispatcher::instance().post("event_element_down", this, static_cast<im::FactoryObject*>(alive));
}

// The position comes from the whole way since the press, not from the last step, so rounding does
// not add up. Pressed at (50, 50) and moved to (80, 90), the copy stands at its origin plus (30,
// 40).
void BaseGroupLandscapeGameWidget::elementMoved(BaseElementImage* picture, const ofPoint& point) {
    BaseElementImage* copy = dragCopy_.get();
    if (!copy) return;
    const Watch self = watch();
    const float dx = point.x - touchDownPoint_.x;
    const float dy = point.y - touchDownPoint_.y;
    copy->setPosition(dragOrigin_.x + dx, dragOrigin_.y + dy);
    if (std::sqrt(dx * dx + dy * dy) > kMoveEpsilon) {
        EventDispatcher::instance().post("event_element_drag", this, static_cast<im::FactoryObject*>(copy));
        if (!self) return;
        // Listeners of the drag event may have removed the copy; there is then nothing left to
        // test against targets.
        copy = dragCopy_.get();
        if (!copy) return;
    }
    float overlap = 0;
    int side = -1;
    BaseElementImage* candidate = findCandidate(copy, overlap, side);
    highlightCandidate(candidate, overlap);
}

// Shared end of release and cancel. The highlight is cleared first because removing the copy posts
// an event that may delete the widget. The layer is only hidden, so the next press can use it
// again.
void BaseGroupLandscapeGameWidget::endDrag() {
    const Watch self = watch();
    clearHighlight();
    removeDragCopy();
    if (!self) return;
    if (Widget* layer = dragLayer_.get()) layer->setVisible(false);
}

// Decides by the first case that fits: a pressed ghost, a highlighted target, then a short move
// taken as a click. Once a reaction has started, the release only cleans up.
void BaseGroupLandscapeGameWidget::elementUp(BaseElementImage* picture, const ofPoint& point) {
    const Watch self = watch();
    if (reactionStarted_) {
        endDrag();
        return;
    }
    EventDispatcher::instance().post("event_element_up", this, static_cast<im::FactoryObject*>(dragCopy_.get()));
    if (!self) return;
    // Target and copy are read after the event, since its listeners may have ended the drag.
    BaseElementImage* target = highlighted_.get();
    BaseElementImage* copy = dragCopy_.get();
    if (picture && isGhost(picture)) {
        offerGhostElement(picture->getInfo());
    } else if (target) {
        if (isGhost(target)) {
            offerGhostElement(target->getInfo());
        } else {
            attemptReaction(target, source_.get());
            if (!self) return;
            clearSelection();
        }
    } else if (copy) {
        const float dx = point.x - touchDownPoint_.x;
        const float dy = point.y - touchDownPoint_.y;
        const float w = copy->getBounds().width;
        // A move shorter than the copy's width is a click; squares save the root. With a copy 130
        // wide, a move of (30, 40) gives 2500 against 16900 and is a click, while (130, 0) is not.
        if (w * w > dx * dx + dy * dy) clickElement(picture);
    }
    if (!self) return;
    endDrag();
}

// With a picture already selected, a click on another one tries the pair, the selected picture
// being the target; a click on the same one only drops the selection. With none selected, the
// source becomes the selection.
void BaseGroupLandscapeGameWidget::clickElement(BaseElementImage* picture) {
    const Watch self = watch();
    BaseElementImage* source = source_.get();
    if (BaseElementImage* selected = selected_.get()) {
        if (selected != picture && source) attemptReaction(selected, source);
        if (!self) return;
        clearSelection();
        return;
    }
    if (!source) return;
    const bool wasVisible = source->isVisible();
    // The source is hidden while it is dragged. It is shown just for the search below and then set
    // back; the end of the drag shows it for good.
    source->setVisible(true);
    float overlap = 0;
    int side = -1;
    BaseElementImage* found = nullptr;
    for (int s : {0, 1}) {
        found = findMostOverlappedInSearch(dragCopy_.get(), searchListOf(s), overlap);
        if (found) {
            side = s;
            break;
        }
    }
    source->setVisible(wasVisible);
    if (found) {
        Game::ElementInfo* info = source->getInfo();
        // Group and name are copied first, because openGroupNow may switch the panel, and a page
        // change ends the drag and lets go of source_.
        const std::string group = info ? info->group : std::string();
        const std::string name = source->getElementName();
        openGroupNow(side, group);
        if (!self) return;
        // The selection is queued rather than made here, so it waits until the panel change and
        // the grids have come to rest.
        queueSelectElement(name, side);
    } else {
        selectElement(source);
    }
}

// Ends the drag as a release does, but tries no reaction and takes no click.
void BaseGroupLandscapeGameWidget::touchCancelled(const ofPoint& point) {
    const Watch self = watch();
    EventDispatcher::instance().post("event_element_up", this, static_cast<im::FactoryObject*>(dragCopy_.get()));
    if (!self) return;
    endDrag();
    if (!self) return;
    Widget::touchCancelled(point);
}

// Passes the pair through one gate after another: interception, the pairing rule, the lookup, then
// the refusal. Only after all of them is anything applied to the game. Hooks and events on the way
// may delete the widget or either picture, which is what the three watches are for.
void BaseGroupLandscapeGameWidget::attemptReaction(BaseElementImage* target, BaseElementImage* source) {
    if (!target || !source || reactionStarted_) return;
    const Watch self = watch();
    const Watch targetAlive = target->watch();
    const Watch sourceAlive = source->watch();
    // An intercepted pair leaves the normal road altogether: no rule check, no lookup and no
    // failure shake.
    if (interceptsReaction(target, source)) {
        onInterceptedReaction(target, source);
        return;
    }
    if (!canCombine(target, source)) return;
    ReactionSource sources;
    sources.add(target->getElementName());
    sources.add(source->getElementName());
    ReactionResult result;
    GameFlow* flow = GameFlow::instance();
    Game* game = flow ? flow->getCurrentGame() : nullptr;
    if (!game) {
        ofLog(OF_WARNING, "landscape play field: no current game; the reaction is not tried");
        return;
    }
    const bool mayLookUp = reactionMayBeLookedUp(*game, sources);
    if (!self) return;
    if (mayLookUp) {
        beforeResultLookup(target, source);
        if (!self) return;
        result = game->findReactionResult(sources);
    }
    // A lookup that was not allowed leaves the result empty as well, so it ends in the same
    // failure as a pair that yields nothing.
    if (result.names.empty()) {
        if (targetAlive && sourceAlive) failReaction(target, source, game);
        return;
    }
    const std::string refusal = reactionRefusal(*game, sources, result, kFreeSlotLimit);
    if (!refusal.empty()) {
        showReactionRefusal(refusal);
        // without light the groups close (the box stands over the field)
        if (refusal != "no_enough_light" || !self) return;
        if (JButton* blocker = inputBlocker_.get()) blocker->detachFromParent();
        queueCloseGroups();
        return;
    }
    if (!targetAlive || !sourceAlive) return;

    // the record for the reaction screen, the "new" flags as they are before the reaction
    ReactionRecord record;
    record.elements[0] = recordElement(target);
    record.elements[1] = recordElement(source);
    // The game's name is kept so that the game can be fetched again after the reaction has been
    // applied.
    const std::string gameName = flow->getCurrentGameName();
    fillReactionRecord(record, gameName, *game, sources, result);
    const size_t groupsBefore = game->getOpenedGroups().size();
    // Set before the reaction is applied, so a press or a second attempt arriving meanwhile is
    // turned away.
    reactionStarted_ = true;
    record.cost = flow->applyReaction(sources, result);
    if (!self) return;
    game = flow->getGame(gameName);
    // A changed count of opened groups means the reaction opened a new one; only the game of type
    // "main" pays mana for that. Without a config the reward is 0.
    if (game && game->getOpenedGroups().size() != groupsBefore && game->getType() == "main") {
        Config* config = appConfig();
        const uint32_t reward = config ? readAmount(*config, "initgame_params_new_group_reward") : 0;
        Commodities* registry = Commodities::instance();
        if (Commodity* mana = registry ? registry->get("mana") : nullptr) mana->add(reward, false);
    }
    if (Application* app = Application::instance()) app->getMessageLists().add("REACTION_ELEMENTS", record.toJson());
    // The names come from the record, not from the pictures, which may be gone once the reaction
    // has been applied.
    std::string notice = achievementNotice(record.elements[0].name, record.elements[1].name, result);
    EventDispatcher::instance().post("event_check_achievement", this, &notice);
    if (!self) return;
    if (ITesselGame* title = ITesselGame::current()) title->onReactionApplied();
    if (Application* app = Application::instance()) {
        ChangeWidgetController& pages = app->getChangeWidgetController();
        pages.changeWidget("Reaction", "");
        // without a page to switch to (the data lacks it) the field stays in play
        if (!pages.hasPendingChanges()) reactionStarted_ = false;
    }
}

void BaseGroupLandscapeGameWidget::failReaction(BaseElementImage* target, BaseElementImage* source, Game* game) {
    const Watch self = watch();
    // Both names are copied while the pictures are known to exist; after the dispatch below only
    // the copies are used.
    const std::string targetName = target->getElementName();
    const std::string sourceName = source->getElementName();
    effectors_.removeByName("wrong_1");
    effectors_.removeByName("wrong_2");
    // both pictures swing sideways for half a second, far enough to be seen at any window size
    effectors_.addNamed(new EffectorWidgetMoveSin(target, ofPoint(12, 0, 0), ofPoint(kWrongShakeUnits, 0, 0),
                                                  ofPoint(6, 0, 0)),
                        "wrong_1", true);
    // The opposite sign makes the source swing against the target.
    effectors_.addNamed(new EffectorWidgetMoveSin(source, ofPoint(12, 0, 0), ofPoint(-kWrongShakeUnits, 0, 0),
                                                  ofPoint(6, 0, 0)),
                        "wrong_2", true);
    const std::string report = failedReactionReport("landscape", targetName, sourceName);
    JEvent failed("event_element_reaction_failed", this, report);
    EventDispatcher::instance().dispatch(&failed);
    if (!self) return;
    playEffect("wrong_click");
    countDownFailureVoice();
    // a quest may answer a pair with a message of its own
    Application* app = Application::instance();
    if (!app || !game || game->getType() != "quest") return;
    ITesselGame* title = ITesselGame::current();
    if (!title || !title->answersQuestPairs()) return;
    // The key is the target's name directly followed by the source's, so the order counts: target
    // "a" and source "b" look up "ab", not "ba".
    const QuoteRecord entry = pickRandomQuote({targetName + sourceName}, app->getQuotes());
    if (entry.text.empty()) return;
    app->showMessageBox(this, 0, entry.author, "DISMISS", std::string());
}

// Name and price are stored under a fresh tag at the time of the offer, so the amount shown is the
// one kept for this purchase. dialogClosed passes the stored offers on when a box closes.
void BaseGroupLandscapeGameWidget::offerGhostElement(Game::ElementInfo* element) {
    if (!element) return;
    const std::string text = ghostPurchaseText(element->name);
    const uint32_t price = ghostElementPrice();
    Application* app = Application::instance();
    if (!app) return;
    const int tag = ++lastGhostTag_;
    // Entered before the box is shown, so an answer finds it; taken out again if no box could be
    // made.
    ghostPurchases_[tag] = GhostPurchase{element->name, price};
    JMessageBox* box = app->showMessageBox(this, tag, text, "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    if (!box) {
        ghostPurchases_.erase(tag);
        return;
    }
    box->setPrice(std::to_string(price));
    box->priceIcon.clear();
    box->setLayoutDirty(true);
}

void BaseGroupLandscapeGameWidget::dialogClosed(Dialog* dialog, int value) {
    settleGhostPurchase(ghostPurchases_, dialog, value);
}
