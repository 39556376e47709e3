// The portrait play screen's touches on its panels: a touch-down on an available element
// starts a drag at once, the element under the copy's centre is the drop target, and the
// release selects (a tap, or a drop on the element itself) or attempts a reaction. Also the
// drawing of the panels during a drag, the wobble of the selected element and the shake of a
// failed pair.
#include <cmath>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/ChangeWidgetController.h"
#include "app/MessageLists.h"
#include "core/Command.h"
#include "core/CommandHandler.h"
#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/TesselGame.h"
#include "gui/WidgetLookup.h"
#include "ofLog.h"
#include "ofUtils.h"
#include "playfield/LayoutGroups.h"
#include "playfield/PlayfieldReaction.h"
#include "utils/Quotes.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

ofPoint centreOf(const ofRectangle& r) { return ofPoint(r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0); }

// The border does not count here, while insideClosed accepts it. Releases that open or close a
// group use this stricter test, and a rectangle of zero size never passes it.
bool insideOpen(const ofRectangle& r, const ofPoint& p) {
    return p.x > r.x && p.x < r.x + r.width && p.y > r.y && p.y < r.y + r.height;
}

bool insideClosed(const ofRectangle& r, const ofPoint& p) {
    return r.x <= p.x && p.x <= r.x + r.width && r.y <= p.y && p.y <= r.y + r.height;
}

// The group pictures of a map, copied: a touch passed to one may not change what is walked.
std::vector<GroupImage*> snapshot(const GroupPictureMap& map) {
    std::vector<GroupImage*> out;
    out.reserve(map.size());
    for (const auto& kv : map) out.push_back(kv.second);
    return out;
}

// Compares addresses only and never looks into the picture, so it may be asked about a picture
// that an earlier touch handler has already destroyed.
bool holds(const GroupPictureMap& map, const GroupImage* picture) {
    for (const auto& kv : map) {
        if (kv.second == picture) return true;
    }
    return false;
}

}  // namespace

// --- hit tests ----------------------------------------------------------------------------------

LayoutGroups::PanelSlot LayoutGroups::hitTestPanels(const ofPoint& point) const {
    // The left panel is asked first and wins if both report a hit. The slot stays unset when
    // neither does, and callers test isSet() before using its panel or index. The const_cast is
    // needed because this const method hands out panels that callers change.
    PanelSlot slot;
    int index = left_.hitTest(point);
    if (index >= 0) {
        slot.panel = const_cast<GroupPanel*>(&left_);
        slot.index = index;
        return slot;
    }
    index = right_.hitTest(point);
    if (index >= 0) {
        slot.panel = const_cast<GroupPanel*>(&right_);
        slot.index = index;
    }
    return slot;
}

bool LayoutGroups::hintDialogHolds(const ofPoint& point) const {
    // The shown test must stay first: it keeps the frame from being read when there is no dialog
    // on the page.
    return isHintDialogShown() && insideClosed(hintDialog_.get()->getFrame(), point);
}

// --- touches ------------------------------------------------------------------------------------

bool LayoutGroups::touchDown(const ofPoint& point) {
    // Handlers called from here can destroy the page, so self is tested after each such call
    // before a member is touched again. The same pattern runs through all the touch methods.
    const Watch self = watch();
    const bool taken = Layout::touchDown(point);
    if (!self) return taken;
    // Both are reset ahead of the early returns, so a touch-down the field does not accept leaves
    // no group or field mark from an earlier touch behind.
    touchedGroup_.clear();
    touchOnField_ = false;
    if (isTransitionRunning() || taken) return taken;
    if (reactionStarted_) return true;  // the field waits for the reaction page
    if (hintDialogHolds(point)) return true;
    if (dragSource_.isSet()) return true;
    // Only a touch-down that reaches this point lets touchUp act on the field; touchUp checks this
    // flag and clears it.
    touchOnField_ = true;

    // One picture's handler may remove others from the map, so each pointer in the copy is checked
    // against the live map before it is called.
    for (GroupImage* picture : snapshot(pictures_)) {
        if (!holds(pictures_, picture)) continue;
        picture->touchDown(point);
        if (!self) return true;
    }
    // Where pictures overlap, the first one in the map's order is taken.
    for (auto& kv : pictures_) {
        if (insideClosed(kv.second->getFrame(), point)) {
            touchedGroup_ = kv.first;
            break;
        }
    }

    const PanelSlot hit = hitTestPanels(point);
    // The field claims the touch even when it hits no element; touchUp may still use it to open or
    // close a group.
    if (!hit.isSet()) return true;
    Game* game = currentGame();
    const std::string name = hit.panel->nameAt(hit.index);
    if (game && game->isElementAvailable(name)) {
        if (!touchedGroup_.empty()) return true;  // a group picture lies over the element
        // The order of the tests matters: startDrag posts an event that can destroy the page, so
        // self must be known to be alive before dragCopy_ is read.
        if (startDrag(point) && self && dragCopy_) {
            EventDispatcher::instance().post("event_element_down", this,
                                             static_cast<im::FactoryObject*>(dragCopy_.get()));
        }
    } else {
        // Also reached without a current game, since then no element counts as available.
        showGhostPurchase(name);
    }
    return true;
}

// Leaves the element's own picture in its panel and makes an enlarged copy to follow the finger.
// Answers false when there is nothing to drag at the point or when the page did not survive the
// event posted at the end.
bool LayoutGroups::startDrag(const ofPoint& point) {
    const PanelSlot hit = hitTestPanels(point);
    if (!hit.isSet()) return false;
    ElementImage* picture = hit.panel->pictureAt(hit.index);
    if (!picture) return false;
    dragSource_ = hit;
    // A copy outlives its drag: touchUp clears dragSource_ but leaves dragCopy_, so the previous
    // one is dropped here. For that reason, drawing code tests dragSource_ as well as the copy.
    if (dragCopy_) dragCopy_->unload();
    dragCopy_.reset();
    ElementImage* copy = cloneElementImage(picture);
    dragCopy_.reset(copy);
    // The element may be the selected one and caught in mid-wobble; the copy is carried upright.
    if (copy->transform().getRotation() != 0) copy->setRotation(0);
    copy->setScale(kDragScale);
    const ofPoint at = picture->getPosition();
    // Keeps the grabbed spot under the finger. With the picture at (100, 200) and the touch at
    // (130, 220) the offset is (30, 20), so a move to (180, 270) puts the copy at (150, 250).
    grabOffset_ = ofPoint(point.x - at.x, point.y - at.y, 0);
    const Watch self = watch();
    postJson("e_user_interaction", "{}");
    return static_cast<bool>(self);
}

void LayoutGroups::touchMoved(const ofPoint& point) {
    if (isTransitionRunning()) return;
    const Watch self = watch();
    Layout::touchMoved(point);
    if (!self) return;
    if (isHintDialogShown()) {
        // Moves on the dialog stay with it. The first move outside closes it, and the same move
        // then goes on to the field.
        if (hintDialogHolds(point)) return;
        closeHintDialog();
        if (!self) return;
    }
    if (dragSource_.isSet()) {
        ElementImage* copy = dragCopy_.get();
        if (copy) copy->setPosition(point.x - grabOffset_.x, point.y - grabOffset_.y);
        // The copy's centre decides, not the finger. The candidate becomes unset again as soon as
        // the centre leaves the elements, which also ends the enlargement in drawPanel.
        dropCandidate_ = copy ? hitTestPanels(centreOf(copy->getFrame())) : PanelSlot();
        if (copy) EventDispatcher::instance().post("event_element_drag", this, static_cast<im::FactoryObject*>(copy));
        return;
    }
    for (GroupImage* picture : snapshot(pictures_)) {
        if (!holds(pictures_, picture)) continue;
        picture->touchMoved(point);
        if (!self) return;
    }
    // The touched group follows the finger: sliding off a picture forgets it, and sliding onto
    // another makes that one the group the release will tap.
    touchedGroup_.clear();
    for (auto& kv : pictures_) {
        if (insideClosed(kv.second->getFrame(), point)) {
            touchedGroup_ = kv.first;
            break;
        }
    }
}

void LayoutGroups::touchUp(const ofPoint& point) {
    const Watch self = watch();
    // Taken into a local and cleared at once, so no early return below can leave a stale group for
    // the next touch.
    const std::string group = touchedGroup_;
    touchedGroup_.clear();
    if (isTransitionRunning()) {
        Layout::touchUp(point);
        touchOnField_ = false;
        return;
    }
    // Both answers are needed from before Layout::touchUp, because one of the dialog's buttons may
    // close it during that call.
    const bool dialogShown = isHintDialogShown();
    const bool onDialog = hintDialogHolds(point);
    Layout::touchUp(point);
    if (!self) return;
    if (dialogShown) {
        // it closes on every release
        if (isHintDialogShown()) closeHintDialog();
        if (!self) return;
        if (onDialog) return;
    }
    if (isTouchUpHandled() || !touchOnField_) return;
    touchOnField_ = false;

    if (dragSource_.isSet()) {
        EventDispatcher::instance().post("event_group_layout_changed", this);
        if (!self) return;
        // Held in a local because the attempt and the events below run foreign handlers, while the
        // comparison must use the slot the drag began with.
        const PanelSlot source = dragSource_;
        ElementImage* copy = dragCopy_.get();
        // Worked out afresh instead of read from dropCandidate_, which is set by moves only: a
        // plain tap without any move would have no candidate.
        const PanelSlot target = copy ? hitTestPanels(centreOf(copy->getFrame())) : PanelSlot();
        Game* game = currentGame();
        if (target.isSet()) {
            const std::string name = target.panel->nameAt(target.index);
            const bool available = game && game->isElementAvailable(name);
            if (target == source) {
                // The copy came down on its own element, which makes this a tap. With nothing
                // selected it selects, on the selected element it unselects, and with another
                // element selected the two are tried as a pair.
                if (!selection_.isSet() || selection_ == target) {
                    if (available) clickElement(target.panel, target.index);
                    else showGhostPurchase(name);
                } else {
                    // Copied so the arguments do not depend on selection_, which endSelection
                    // clears after the attempt whatever its outcome.
                    const PanelSlot selected = selection_;
                    attemptReaction(source.panel, selected.panel, source.index, selected.index);
                    if (!self) return;
                    endSelection();
                }
            } else {
                // The element dropped on goes first and the dragged one second. The order carries
                // through to failReaction, where the two names are joined into a quote key.
                if (available) attemptReaction(target.panel, source.panel, target.index, source.index);
                else showGhostPurchase(name);
                if (!self) return;
                endSelection();
            }
            if (!self) return;
        }
        // Read again because the handlers run since the last look may have dropped the copy.
        if (ElementImage* alive = dragCopy_.get()) {
            EventDispatcher::instance().post("event_element_up", this, static_cast<im::FactoryObject*>(alive));
            if (!self) return;
        }
        // The drag ends after "event_element_up", so its listeners still get true from
        // isHoldingElement for the dragged element.
        dragSource_ = PanelSlot();
        dropCandidate_ = PanelSlot();
        return;
    }

    // No drag was running: the group pictures get the release first, then a touched group is
    // opened, and only without one can an open group be closed.
    for (GroupImage* picture : snapshot(pictures_)) {
        if (!holds(pictures_, picture)) continue;
        picture->touchUp(point);
        if (!self) return;
    }
    if (!group.empty()) {
        GroupImage* picture = findGroupPicture(group);
        if (picture && insideOpen(picture->getFrame(), point)) {
            // The second argument is true for the left half of the field. With the field at x 10
            // and 600 wide, a release at x 250 gives 300 > 240, so true; a release exactly on the
            // middle counts as right.
            onGroupTapped(group, field_.width * 0.5f > point.x - field_.x);
        }
        return;
    }
    // A release inside an open group's own picture closes that group. state_ tells whether it
    // stands alone or beside another, and the left panel is asked first.
    if (left_.showsGroup() && insideOpen(left_.picture()->getFrame(), point)) {
        postJson("e_user_interaction", "{}");
        if (!self) return;
        if (state_ == StateLeft) closeLeft();
        else if (state_ == StateBoth) closeLeftOfTwo();
        playSound("group_close");
    } else if (right_.showsGroup() && insideOpen(right_.picture()->getFrame(), point)) {
        postJson("e_user_interaction", "{}");
        if (!self) return;
        if (state_ == StateRight) closeRight();
        else if (state_ == StateBoth) closeRightOfTwo();
        playSound("group_close");
    }
}

// Drops the drag without trying a reaction and without "event_element_up". The selection stays as
// it was.
void LayoutGroups::touchCancelled(const ofPoint& point) {
    Layout::touchCancelled(point);
    touchedGroup_.clear();
    touchOnField_ = false;
    if (isTransitionRunning()) return;
    dragSource_ = PanelSlot();
    dropCandidate_ = PanelSlot();
}

// --- selection ----------------------------------------------------------------------------------

void LayoutGroups::clickElement(GroupPanel* panel, int index) {
    const Watch self = watch();
    postJson("e_user_interaction", "{}");
    if (!self) return;
    PanelSlot slot;
    slot.panel = panel;
    slot.index = index;
    // A second click on the selected element unselects it, and a null panel simply clears the
    // selection.
    if (!panel || slot == selection_) endSelection();
    else startSelection(index, panel);
    playSound("element_click");
}

void LayoutGroups::startSelection(int index, GroupPanel* panel) {
    // Ending the old selection first sets its picture upright, so at most one element wobbles at a
    // time.
    endSelection();
    if (!panel) return;
    selection_.panel = panel;
    selection_.index = index;
    selectedName_ = panel->nameAt(index);
    if (ElementImage* picture = panel->pictureAt(index)) picture->setRotation(0);
}

void LayoutGroups::endSelection() {
    // updateSelectionAndShakes turns the selected picture only, so one let go in mid-wobble would
    // stay tilted unless it were straightened here.
    if (selection_.isSet()) {
        if (ElementImage* picture = selection_.panel->pictureAt(selection_.index)) {
            if (picture->transform().getRotation() != 0) picture->setRotation(0);
        }
    }
    selection_ = PanelSlot();
    selectedName_.clear();
}

bool LayoutGroups::isElementSelected(const std::string& element) const {
    // Compares the name stored when the selection was made, so the panel is not asked again.
    return selection_.isSet() && selectedName_ == element;
}

bool LayoutGroups::isHoldingElement(const std::string& element) const {
    return dragSource_.isSet() && dragSource_.panel->nameAt(dragSource_.index) == element;
}

// Works out the motion for this frame: the wobble is set on the selected picture itself, while the
// shakes are only stored as offsets that drawPanel applies.
void LayoutGroups::updateSelectionAndShakes(double frameMs) {
    if (selection_.isSet()) {
        if (ElementImage* picture = selection_.panel->pictureAt(selection_.index)) {
            // single precision, as the angle has always been computed
            const auto a = static_cast<float>(elapsed_ / 1000.0 * 18.0 * kPi);
            // The angle swings between -5 and 5, nine times a second. At 27.8 ms the sine's
            // argument is about half of pi, which gives nearly the full 5.
            const float product = 5.0f * std::sin(a);
            float angle = std::isfinite(product) ? normalizeAngle(product) : 0.0f;
            // Folds a full turn to 0, the same pose, so the stored angle stays below 360.
            if (angle >= 360.0f) angle = 0.0f;
            if (picture->transform().getRotation() != angle) picture->setRotation(angle);
        }
    }
    if (shakes_.empty()) return;
    // All shakes share one clock and make five full swings in kShakeMs; the random phase of each
    // keeps the two pictures from moving in step.
    const double b = shakeTime_ / kShakeMs * 10.0 * kPi;
    for (auto& entry : shakes_) {
        const auto difference = static_cast<float>(b - entry.second.phase);
        entry.second.offset = kShakeUnits * std::sin(difference);
    }
    // A NaN added here would stay in shakeTime_, the comparison below would then be false for
    // good, and the shaking would not end.
    if (std::isfinite(frameMs)) shakeTime_ += frameMs;
    if (shakeTime_ > kShakeMs) shakes_.clear();
}

// --- drawing ------------------------------------------------------------------------------------

void LayoutGroups::drawGroups() {
    // Back to front: panels, then group pictures, then the dragged copy on top. listDrawnPictures
    // gives the same order and has to be kept in step with this one.
    drawPanel(left_);
    drawPanel(right_);
    drawGroupPictures();
    if (dragSource_.isSet() && dragCopy_) dragCopy_->draw();
}

void LayoutGroups::listDrawnPictures(std::vector<Widget*>& out) {
    for (const GroupPanel* panel : {&left_, &right_}) {
        if (!panel->showsGroup()) continue;
        out.push_back(panel->picture());
        for (const GroupPanel::Entry& entry : panel->entries())
            if (entry.picture) out.push_back(entry.picture);
    }
    for (auto& kv : pictures_) out.push_back(kv.second);
    if (dragSource_.isSet() && dragCopy_) out.push_back(dragCopy_.get());
}

void LayoutGroups::drawGroupPictures() {
    for (auto& kv : pictures_) kv.second->draw();
}

void LayoutGroups::drawPanel(GroupPanel& panel) {
    if (!panel.showsGroup()) return;
    panel.picture()->draw();
    const ElementImage* copy = dragCopy_.get();
    const std::vector<GroupPanel::Entry>& entries = panel.entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        ElementImage* picture = entries[i].picture;
        if (!picture) continue;
        PanelSlot slot;
        slot.panel = &panel;
        slot.index = static_cast<int>(i);
        // Fading, enlarging and shaking are changes for this one draw. The values saved here are
        // put back afterwards; without that, a shake offset would be added to an already shifted
        // position and the picture would drift away frame by frame.
        const float alpha = picture->getAlpha();
        const ofPoint position = picture->getPosition();
        const float scale = picture->transform().getScale().x;
        if (slot == dragSource_ && copy) {
            // the source fades out under the copy and is whole again one picture-area away
            const ofRectangle own = picture->getFrame();
            const ofPoint a = centreOf(copy->getFrame());
            const ofPoint b = centreOf(own);
            const float dx = a.x - b.x;
            const float dy = a.y - b.y;
            const float area = own.width * own.height;
            const float d2 = dx * dx + dy * dy;
            // For an 80 by 80 picture the area is 6400: a copy 40 away gives 1600 / 6400 = 0.25,
            // and from 80 on it is 1. A picture without area is drawn whole, which avoids dividing
            // by zero.
            picture->setAlpha(area > 0 && std::isfinite(d2) ? std::min(d2, area) / area : 1.0f);
        } else if (slot == dropCandidate_) {
            picture->setScale(kDragScale);
        } else {
            // The key holds the panel and the picture, so the same element shown in both panels
            // shakes only where it was tried.
            auto shake = shakes_.find(ShakeKey(&panel, picture));
            if (shake != shakes_.end()) picture->setPosition(position.x + shake->second.offset, position.y);
        }
        picture->draw();
        if (picture->getAlpha() != alpha) picture->setAlpha(alpha);
        if (picture->getPosition() != position) picture->setPosition(position);
        if (picture->transform().getScale().x != scale) picture->setScale(scale);
    }
}

// --- the reaction attempt -----------------------------------------------------------------------

void LayoutGroups::attemptReaction(GroupPanel* panel1, GroupPanel* panel2, int index1, int index2) {
    // Once a reaction is under way further pairs are ignored, so it cannot be applied twice before
    // the page changes.
    if (reactionStarted_) return;
    shakes_.clear();
    if (!panel1 || !panel2) return;
    const Watch self = watch();
    const std::string name1 = panel1->nameAt(index1);
    const std::string name2 = panel2->nameAt(index2);
    ReactionSource sources;
    sources.add(name1);
    sources.add(name2);
    GameFlow* flow = GameFlow::instance();
    Game* game = flow ? flow->getCurrentGame() : nullptr;
    if (!game) {
        ofLog(OF_WARNING, "groups: no current game; the reaction is not tried");
        return;
    }
    const bool mayLookUp = reactionMayBeLookedUp(*game, sources);
    if (!self) return;
    ReactionResult result;
    // When the lookup is not allowed the result stays empty, and the pair fails just as one
    // without a reaction does.
    if (mayLookUp) result = game->findReactionResult(sources);
    if (result.names.empty()) {
        failReaction(panel1, panel2, index1, index2, name1, name2, game);
        return;
    }
    const std::string refusal = reactionRefusal(*game, sources, result, kFreeSlotLimit);
    if (!refusal.empty()) {
        showReactionRefusal(refusal);
        return;
    }

    // the record for the reaction screen: the panels' own rectangles, the "new" flags as they
    // are before the reaction
    ReactionRecord record;
    const ElementImage* picture1 = panel1->pictureAt(index1);
    const ElementImage* picture2 = panel2->pictureAt(index2);
    record.elements[0] = ReactionRecord::Element{name1, picture1 ? picture1->getFrame() : ofRectangle()};
    record.elements[1] = ReactionRecord::Element{name2, picture2 ? picture2->getFrame() : ofRectangle()};
    fillReactionRecord(record, flow->getCurrentGameName(), *game, sources, result);
    // Set before applyReaction, so a handler running inside that call cannot start a second
    // reaction.
    reactionStarted_ = true;
    record.cost = flow->applyReaction(sources, result);
    if (!self) return;
    Application* app = Application::instance();
    // The cost is known only after applying, so the record goes out here, ahead of the page change
    // that follows.
    if (app) app->getMessageLists().add("REACTION_ELEMENTS", record.toJson());
    std::string notice = achievementNotice(name1, name2, result);
    EventDispatcher::instance().post("event_check_achievement", this, &notice);
    if (!self) return;
    if (ITesselGame* title = ITesselGame::current()) title->onReactionApplied();
    if (!self) return;
    if (app) {
        ChangeWidgetController& pages = app->getChangeWidgetController();
        pages.changeWidget("Reaction", "");
        // without a page to switch to (the data lacks it) the field stays in play
        if (!pages.hasPendingChanges()) reactionStarted_ = false;
    }
}

void LayoutGroups::failReaction(GroupPanel* panel1, GroupPanel* panel2, int index1, int index2,
                                const std::string& name1, const std::string& name2, Game* game) {
    const Watch self = watch();
    // Both pictures start with zero offset; updateSelectionAndShakes computes the first real one.
    shakes_[ShakeKey(panel1, panel1->pictureAt(index1))] =
        Shake{0.0f, ofRandom(0.0f, static_cast<float>(2.0 * kPi))};
    shakes_[ShakeKey(panel2, panel2->pictureAt(index2))] =
        Shake{0.0f, ofRandom(0.0f, static_cast<float>(2.0 * kPi))};
    shakeTime_ = 0;
    postJson("event_element_reaction_failed", failedReactionReport("portrait", name1, name2));
    if (!self) return;
    playSound("wrong_click");
    countDownFailureVoice();
    // a quest may answer a pair with a message of its own
    Application* app = Application::instance();
    if (!app || !game || game->getType() != "quest") return;
    ITesselGame* title = ITesselGame::current();
    if (!title || !title->answersQuestPairs()) return;
    // The order of the names counts: "fire" and "water" give "firewater", never "waterfire".
    const std::string key = name1 + name2;
    // only the pair's own quotes count, not the table's default ones
    if (Quotes::findRecords(app->getQuotes(), key).empty()) return;
    const QuoteRecord quote = pickRandomQuote({key}, app->getQuotes());
    if (quote.text.empty()) return;
    app->showMessageBox(this, 0, quote.text, "DISMISS", std::string());
}
