/*
 * Runs the two-sided play field: it binds the left and right panes with their grids, opens and
 * closes groups, switches panels and keeps the selection and drag state. Work that must wait for
 * animations is queued; update takes up the front request only while nothing is busy, and the
 * request stays there until both sides show what it asks for. prepare binds the panes and starts
 * listening, and unload undoes this. Many calls post events whose listeners may delete the widget,
 * so a Watch taken at the start is tested before members are used again.
 */
#include "playfield/GroupLandscapeGameWidget.h"

#include <vector>

#include "app/Application.h"
#include "core/Command.h"
#include "core/CommandHandler.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "effects/EffectorImage.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "graphics/ScreenScale.h"
#include "gui/Layout.h"
#include "gui/LayoutManager.h"
#include "ofLog.h"
#include "playfield/ElementImage.h"
#include "playfield/GroupLandscapeWidgetElements.h"
#include "playfield/GroupLandscapeWidgetGroups.h"
#include "playfield/PlayfieldReaction.h"

namespace {

const char* const kGamePanel = "game";
const char* const kCrossfade = "crossfade2";
const char* const kLogPanel = "log_panel";

void postJson(const std::string& name, void* sender, const std::string& text) {
    // The event lives on this stack frame, so a listener must not keep a pointer to it.
    JEvent event(name, sender, text);
    EventDispatcher::instance().dispatch(&event);
}

// Whether the current game shows the group: it holds an opened visible element of it. Without
// a current game no group is shown.
bool currentGameShowsGroup(const std::string& group) {
    GameFlow* flow = GameFlow::instance();
    Game* game = flow ? flow->getCurrentGame() : nullptr;
    return game && game->getOpenedElementsByGroup().count(group) > 0;
}

}  // namespace

BaseGroupLandscapeGameWidget::BaseGroupLandscapeGameWidget() = default;

BaseGroupLandscapeGameWidget::~BaseGroupLandscapeGameWidget() {
    // Listening and the pane delegates end first, so neither can call into a widget that is half
    // torn down.
    stopListening();
    unbindPanes();
    // Effects hold pictures they move, so they are dropped before the drag widgets are destroyed.
    effectors_.clear();
    // one of them may be running the callback that deletes this widget
    Widget::destroy(dragCopy_.get());
    dragCopy_ = nullptr;
    Widget::destroy(dragLayer_.get());
    Widget::destroy(inputBlocker_.get());
}

// --- binding -------------------------------------------------------------------------------------

std::string BaseGroupLandscapeGameWidget::sideName(int side) {
    // These names also build child names, such as "search_button_left" for side 0. Other numbers
    // give an empty name.
    if (side == 0) return "left";
    if (side == 1) return "right";
    return std::string();
}

// Null means that the side was not bound, or that its pane has gone since.
PaneControllerWidget* BaseGroupLandscapeGameWidget::getPane(int side) {
    auto it = panes_.find(side);
    return it == panes_.end() ? nullptr : it->second.get();
}

// Turns the stored references into plain pointers for use at once. Either may be null, and they
// should be fetched again after a call that can delete widgets.
BaseGroupLandscapeGameWidget::Grids BaseGroupLandscapeGameWidget::gridsOf(int side) const {
    Grids grids;
    auto it = grids_.find(side);
    if (it == grids_.end()) return grids;
    grids.groups = it->second.groups.get();
    grids.elements = it->second.elements.get();
    return grids;
}

// Looks only inside the "game" page of the pane. A child of another type is treated like a missing
// one, so the two pointers have to be tested separately.
BaseGroupLandscapeGameWidget::Grids BaseGroupLandscapeGameWidget::findGrids(PaneControllerWidget* pane) {
    Grids grids;
    if (!pane) return grids;
    Widget* page = pane->getPane(kGamePanel);
    if (!page) return grids;
    grids.groups = dynamic_cast<GroupLandscapeWidgetGroups*>(page->findChild("groups", true));
    grids.elements = dynamic_cast<BaseGroupLandscapeWidgetElements*>(page->findChild("elements", true));
    return grids;
}

void BaseGroupLandscapeGameWidget::bindPane(int side) {
    // A pane found earlier is kept, so a second prepare searches by name only for a side that is
    // missing.
    if (!getPane(side)) {
        auto* pane = dynamic_cast<PaneControllerWidget*>(findChild(sideName(side), true));
        if (pane) panes_[side] = pane;
    }
    PaneControllerWidget* pane = getPane(side);
    if (!pane) {
        // the layout lacks this side: the widget goes on with the panes it has
        ofLog(OF_WARNING, "landscape play field: no pane \"%s\" (a PaneController) below \"%s\"; that side is left out",
              sideName(side).c_str(), getName().c_str());
        return;
    }
    Grids grids = findGrids(pane);
    // a side that still shows an open group (back from the reaction pages) keeps its element
    // grid on top: the closed groups are shown only where no group is open. A group the
    // current game does not show (the page renewed for another game, a quest entered from the
    // play page) is closed at once: that side shows the new game's closed groups.
    bool groupOpen = grids.elements && grids.elements->isVisible() && !grids.elements->getGroup().empty();
    if (groupOpen && !currentGameShowsGroup(grids.elements->getGroup())) {
        groupOpen = false;
        // The grid is hidden and the groups' "current_group" emptied together, so both agree that
        // no group is open.
        grids.elements->setVisible(false);
        if (grids.groups) grids.groups->set("current_group", std::string());
    }
    if (grids.groups) {
        grids.groups->setSide(side);
        grids.groups->setVisible(!groupOpen);
        grids.groups->setDelegate(this);
    }
    if (grids.elements) {
        grids.elements->setDelegate(this);
        // Without a grid of groups there is nothing to open a group from, so the elements are
        // shown straight away.
        if (!grids.groups) grids.elements->setVisible(true);
    }
    GridRefs refs;
    refs.groups = grids.groups;
    refs.elements = grids.elements;
    // The entry is written even when a grid is missing; gridsOf then returns null for that part.
    grids_[side] = refs;
    pane->setDelegate(this);
}

BaseGroupLandscapeGameWidget::PaneMap BaseGroupLandscapeGameWidget::getPanes() const {
    PaneMap panes;
    for (const auto& entry : panes_) {
        // Panes that have gone are left out here, whereas getGrids keeps an entry for a bound side
        // even when both its pointers are null.
        if (PaneControllerWidget* pane = entry.second.get()) panes[entry.first] = pane;
    }
    return panes;
}

BaseGroupLandscapeGameWidget::GridMap BaseGroupLandscapeGameWidget::getGrids() const {
    GridMap grids;
    for (const auto& entry : grids_) grids[entry.first] = gridsOf(entry.first);
    return grids;
}

// Only the delegates are taken away. The entries stay, so a later prepare can bind the same panes
// again.
void BaseGroupLandscapeGameWidget::unbindPanes() {
    for (auto& entry : panes_) {
        if (entry.second) entry.second->setDelegate(nullptr);
    }
}

JButton* BaseGroupLandscapeGameWidget::findSearchButton(int side) {
    return dynamic_cast<JButton*>(findChild("search_button_" + sideName(side), true));
}

void BaseGroupLandscapeGameWidget::bindSearchButton(int side) {
    if (JButton* button = findSearchButton(side)) button->setDelegate(this);
}

// Finds the partner of an element grid by comparing pointers over all bound sides, so it does not
// rely on the side number the grid carries. elementsGridOf is the reverse way.
GroupLandscapeWidgetGroups* BaseGroupLandscapeGameWidget::groupsGridOf(BaseGroupLandscapeWidgetElements* grid) {
    if (!grid) return nullptr;
    for (const auto& entry : grids_) {
        if (entry.second.elements == grid) return entry.second.groups;
    }
    return nullptr;
}

BaseGroupLandscapeWidgetElements* BaseGroupLandscapeGameWidget::elementsGridOf(GroupLandscapeWidgetGroups* grid) {
    if (!grid) return nullptr;
    for (const auto& entry : grids_) {
        if (entry.second.groups == grid) return entry.second.elements;
    }
    return nullptr;
}

// A side without a pane gives an empty name, which differs from every named panel; callers that
// wait for a certain panel must test the pane first.
std::string BaseGroupLandscapeGameWidget::panelOf(int side) {
    PaneControllerWidget* pane = getPane(side);
    return pane ? pane->getCurrentPane() : std::string();
}

bool BaseGroupLandscapeGameWidget::isInside(Widget* picture, Widget* container) {
    if (!picture || !container) return false;
    // The walk starts at the picture itself, so a widget counts as inside itself.
    for (Widget* w = picture; w; w = w->getParent()) {
        if (w == container) return true;
    }
    return false;
}

// --- life cycle ------------------------------------------------------------------------------------

void BaseGroupLandscapeGameWidget::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    // Coming back to the page puts the field into play again: the flag set by a started reaction
    // would otherwise block presses and further attempts.
    reactionStarted_ = false;
    forgetReactionRecords();
    // The grids are looked up afresh by bindPane, while the panes found earlier stay in panes_.
    grids_.clear();
    bindPane(0);
    bindPane(1);
    if (!dragLayer_.get()) dragLayer_ = new Widget("drag_layer");
    Widget* layer = dragLayer_.get();
    // Taken off its parent before it is added again, so repeated calls do not add the layer twice.
    layer->detachFromParent();
    addChild(layer, 2000, true);
    layer->setFrame(bounds_);
    layer->setVisible(false);
    bindSearchButton(0);
    bindSearchButton(1);
    EventDispatcher::instance().addListener("e_open_group", this);
}

// Undoes prepare. The listener goes before the drag copy and the selection, whose removal posts
// events, and the widget is tested after each of these two.
void BaseGroupLandscapeGameWidget::unload() {
    const Watch self = watch();
    if (JButton* blocker = inputBlocker_.get()) blocker->detachFromParent();
    unbindPanes();
    if (EventDispatcher::exists()) EventDispatcher::instance().removeListener(this);
    removeDragCopy();
    if (!self) return;
    clearSelection();
    if (!self) return;
    effectors_.clear();
    if (Widget* layer = dragLayer_.get()) layer->detachFromParent();
    Widget::unload();
}

// Counts panes and grids only. A selection swing or a failure shake in effectors_ does not make
// the field busy, so requests go on while one runs.
bool BaseGroupLandscapeGameWidget::isBusy() {
    for (const auto& entry : panes_) {
        if (entry.second && entry.second->isBusy()) return true;
    }
    for (const auto& entry : grids_) {
        if (entry.second.groups && entry.second.groups->isAnimating()) return true;
        if (entry.second.elements && entry.second.elements->isAnimating()) return true;
    }
    return false;
}

void BaseGroupLandscapeGameWidget::update(double& elapsed) {
    const Watch self = watch();
    if (GameFlow* flow = GameFlow::instance()) flow->update(elapsed);
    if (!self) return;
    const bool busyBefore = isBusy();
    // The effects get a copy of the time because update takes it by reference; what they do to it
    // must not change the time passed to the children.
    double delta = elapsed;
    effectors_.update(delta);
    if (!self) return;
    Widget::update(elapsed);
    // A request is taken up only after the children have moved on and nothing is busy, so each
    // step starts from a layout at rest.
    if (!self || isBusy()) return;
    const bool ok = processNextRequest();
    if (!self) return;
    // The notice goes out in the update in which the movement ends and no request is left half
    // done. An empty queue counts as done; a request that has just started another animation
    // returns false, so the notice waits for a later update.
    if (busyBefore && ok) {
        CommandHandler::dispatch(Command("grp_layout_changed", std::vector<std::string>(), "layout_groups"));
        if (!self) return;
        EventDispatcher::instance().post("event_group_layout_changed", this);
    }
}

// --- requests ------------------------------------------------------------------------------------

void BaseGroupLandscapeGameWidget::queueRequest(bool openLeft, bool openRight, const std::string& leftGroup,
                                                const std::string& rightGroup, bool react,
                                                const std::string& leftElement, const std::string& rightElement) {
    // An open flag with an empty group name asks for that side to be closed; a flag that is false
    // leaves the side as it is. Nothing is carried out here, only put at the end of the queue.
    GroupWidgetRequest request;
    request.openLeft = openLeft;
    request.openRight = openRight;
    request.leftGroup = leftGroup;
    request.rightGroup = rightGroup;
    request.react = react;
    request.leftElement = leftElement;
    request.rightElement = rightElement;
    requests_.push_back(request);
}

void BaseGroupLandscapeGameWidget::queueGroupRequest(bool openLeft, const std::string& leftGroup, bool openRight,
                                                     const std::string& rightGroup) {
    queueRequest(openLeft, openRight, leftGroup, rightGroup, false, std::string(), std::string());
}

void BaseGroupLandscapeGameWidget::queueCloseGroups() {
    queueRequest(true, true, std::string(), std::string(), false, std::string(), std::string());
}

void BaseGroupLandscapeGameWidget::queueCloseGroup(int side) {
    // A side other than 0 is taken as the right one.
    queueRequest(side == 0, side != 0, std::string(), std::string(), false, std::string(), std::string());
}

void BaseGroupLandscapeGameWidget::queueSelectElement(const std::string& name, int side) {
    // Both open flags are false, so the groups stay as they are and only the name on the chosen
    // side is selected.
    queueRequest(false, false, std::string(), std::string(), false, side == 0 ? name : std::string(),
                 side == 0 ? std::string() : name);
}

void BaseGroupLandscapeGameWidget::queueSelectElementForward(const std::string& name, int side) {
    queueSelectElement(name, side);
}

// Works on the front request in steps, one pass per call. With "a" open and "b" wanted, one pass
// closes "a", a later one that finds no group open opens "b", and the pass that finds "b" showing
// makes the selection and removes the request. False means that the request is still at the front.
bool BaseGroupLandscapeGameWidget::processNextRequest() {
    if (requests_.empty()) return true;
    const Watch self = watch();
    // a copy: the steps below may queue more requests
    const GroupWidgetRequest request = requests_.front();
    bool ok = true;
    if (request.openLeft) {
        ok = showGroupInSide(0, request.leftGroup, false);
        if (!self) return false;
    }
    if (request.openRight) {
        // The right side is started even if the left one is not ready, so both can animate at the
        // same time.
        const bool right = showGroupInSide(1, request.rightGroup, false);
        if (!self) return false;
        if (!(right && ok)) return false;
    } else if (!ok) {
        return false;
    }
    if (request.react) {
        reactByNames(request.leftElement, request.rightElement);
    } else {
        if (!request.leftElement.empty()) selectElementByName(gridsOf(0).elements, request.leftElement);
        if (!self) return false;
        if (!request.rightElement.empty()) selectElementByName(gridsOf(1).elements, request.rightElement);
    }
    if (!self) return false;
    // New requests are added at the end, so the front is still the one just worked on. The test
    // covers a queue that was emptied by one of the steps.
    if (!requests_.empty()) requests_.pop_front();
    return ok;
}

// --- groups --------------------------------------------------------------------------------------

void BaseGroupLandscapeGameWidget::postGroupEvent(const std::string& group, int side, const char* action) {
    // For side 0 and group "g" being opened the text is
    // {"group_id":"g","page_id":0,"action":"open"}; the strings go through jsonQuoted, the side
    // stays a bare number.
    const std::string text = "{\"group_id\":" + jsonQuoted(group) + ",\"page_id\":" + std::to_string(side) +
                             ",\"action\":" + jsonQuoted(action) + "}";
    postJson("e_group", nullptr, text);
}

// Gives the element grid its new group, then lets both grids animate, the groups towards the place
// the elements will take. The count of new elements is cleared even when a grid is missing.
void BaseGroupLandscapeGameWidget::openGroup(GroupLandscapeWidgetGroups* grid, const std::string& group,
                                             bool immediate) {
    const Watch self = watch();
    GameFlow* flow = GameFlow::instance();
    if (Game* game = flow ? flow->getCurrentGame() : nullptr) game->clearNewCount(group);
    BaseGroupLandscapeWidgetElements* elements = elementsGridOf(grid);
    // The pictures of this grid are about to belong to another group, so a selection among them
    // has to go first.
    if (selected_.get() && isInside(selected_.get(), elements)) {
        clearSelection();
        if (!self) return;
    }
    if (!elements || !grid) return;
    elements->setSide(grid->getSide());
    elements->setGroup(group);
    effectors_.removeByName("wrong_" + std::to_string(grid->getSide() + 1));
    grid->set("current_group", group);
    ofRectangle target = elements->getPlaceholderRect();
    // The rectangle is in the element grid's coordinates, but the groups grid plays the animation,
    // so its origin is converted. Width and height are taken over as they are.
    const ofPoint p = convertPoint(ofPoint(target.x, target.y, 0), elements, grid);
    target.x = p.x;
    target.y = p.y;
    const double duration = immediate ? 0 : kGroupAnimationMs;
    grid->playOpenAnimation(group, target, duration, 0);
    elements->playOpenAnimation(group, duration);
    postGroupEvent(group, grid->getSide(), "open");
    if (!self) return;
    // Shown after the event and only if the widget still exists; from then on showGroupInSide sees
    // this group as the current one.
    elements->setVisible(true);
}

// The reverse of openGroup. It also works without a grid of groups: the elements then animate
// alone and the side number comes from their own grid.
void BaseGroupLandscapeGameWidget::closeGroup(BaseGroupLandscapeWidgetElements* grid, const std::string& group,
                                              bool immediate) {
    if (!grid) return;
    const Watch self = watch();
    if (selected_.get() && isInside(selected_.get(), grid)) {
        clearSelection();
        if (!self) return;
    }
    const double duration = immediate ? 0 : kGroupAnimationMs;
    int side = grid->getSide();
    if (GroupLandscapeWidgetGroups* groups = groupsGridOf(grid)) {
        groups->set("current_group", std::string());
        ofRectangle source = grid->getPlaceholderRect();
        const ofPoint p = convertPoint(ofPoint(source.x, source.y, 0), grid, groups);
        source.x = p.x;
        source.y = p.y;
        groups->playCloseAnimation(group, source, duration);
        side = groups->getSide();
    }
    grid->playCloseAnimation(group, duration);
    postGroupEvent(group, side, "close");
    if (!self) return;
    // A dragged picture may come from the group being closed, so the drag ends too. This posts an
    // event and is therefore the last step.
    removeDragCopy();
}

// Takes at most one step towards the wanted state and tells whether it was already reached. An
// empty group means that the side should show its closed groups.
bool GroupLandscapeGameWidget::showGroupInSide(int side, const std::string& group, bool immediate) {
    // a side the page lacks has nothing to bring into place
    if (!getPane(side)) return true;
    if (panelOf(side) != kGamePanel) {
        showPanel(side, kGamePanel, kCrossfade);
        return false;
    }
    const Grids grids = gridsOf(side);
    // A hidden grid counts as no open group, even if it still carries a group's name.
    const std::string current = grids.elements && grids.elements->isVisible() ? grids.elements->getGroup() : std::string();
    if (current != group) {
        if (current.empty())
            openGroup(grids.groups, group, immediate);
        else
            closeGroup(grids.elements, group, immediate);
        // False even for an immediate change: the next call confirms the state before a request
        // goes on to its selection.
        return false;
    }
    return true;
}

// Does in one call what showGroupInSide spreads over several: panel, closing and opening follow
// each other without waiting for the animations between them.
void BaseGroupLandscapeGameWidget::switchGroupOnPane(int side, const std::string& group, bool immediate) {
    const Watch self = watch();
    if (panelOf(side) != kGamePanel) {
        showPanel(side, kGamePanel, kCrossfade);
        if (!self) return;
    }
    const Grids grids = gridsOf(side);
    const std::string current = grids.elements && grids.elements->isVisible() ? grids.elements->getGroup() : std::string();
    if (current == group) return;
    if (!current.empty()) {
        closeGroup(grids.elements, group, immediate);
        if (!self) return;
    }
    openGroup(grids.groups, group, immediate);
}

// The left side is finished first, and its events may delete the widget, so it is tested before
// the right side starts.
void GroupLandscapeGameWidget::showGroups(const std::string& leftGroup, const std::string& rightGroup, bool immediate) {
    const Watch self = watch();
    switchGroupOnPane(0, leftGroup, immediate);
    if (!self) return;
    switchGroupOnPane(1, rightGroup, immediate);
}

bool GroupLandscapeGameWidget::isShowingClosedGroups() {
    for (const auto& entry : panes_) {
        if (!entry.second) continue;
        const std::string panel = entry.second->getCurrentPane();
        // A pane with no current panel yet does not count against the closed groups; any named
        // panel other than the game panel does.
        if (!panel.empty() && panel != kGamePanel) return false;
        const Grids grids = gridsOf(entry.first);
        if (grids.elements && grids.elements->isVisible()) return false;
    }
    return true;
}

// Puts the group in place without the opening animation and without the e_group event. The panel
// is switched last, so the game page already holds the right group when it fades in.
void BaseGroupLandscapeGameWidget::openGroupNow(int side, const std::string& group) {
    const Grids grids = gridsOf(side);
    if (grids.elements) {
        grids.elements->setSide(side);
        grids.elements->setGroup(group);
    }
    selected_ = nullptr;
    if (grids.groups) grids.groups->setVisible(false);
    if (grids.elements) {
        grids.elements->setVisible(true);
        grids.elements->playOpenAnimation(group, 0);
    }
    if (panelOf(side) != kGamePanel) showPanel(side, kGamePanel, kCrossfade);
}

// --- panels ----------------------------------------------------------------------------------------

void BaseGroupLandscapeGameWidget::showPanel(int side, const std::string& panel, const std::string& transition) {
    const Watch self = watch();
    if (JButton* button = findSearchButton(side)) {
        // For the log panel the outcome depends on the button's state: after the search panel, an
        // empty state becomes "close" and a "close" becomes empty. Panels not named here, "back"
        // among them, leave the state empty.
        const bool close = panel == "search_panel" || panel == "hint1" ||
                           (panel == "log_panel" && rememberedPanel_ == "search_panel" && button->getState().empty());
        button->setState(close ? "close" : "");
    }
    // A selection does not outlive a panel change on its own side; one on the other side is kept.
    if (side == selectionSide_ && panel != "elements") {
        clearSelection();
        if (!self) return;
    }
    if (PaneControllerWidget* pane = getPane(side)) {
        pane->switchTo(panel, transition);
        if (!self) return;
    }
    // The log panel is not remembered, so this still names the panel that was chosen before it.
    if (panel != "log_panel") rememberedPanel_ = panel;
    BaseElementImage* source = source_.get();
    // Keeps the dragged element's name for paneWillChange, which puts it into its event and then
    // empties it. Without a running drag the name is empty.
    pendingElement_ = dragCopy_.get() && source ? source->getElementName() : std::string();
}

void BaseGroupLandscapeGameWidget::closeLogPanel(int side, const std::string& transition) {
    PaneControllerWidget* pane = getPane(side);
    if (!pane || pane->getCurrentPane() != kLogPanel) return;
    const std::string previous = pane->previousPane();
    // With no earlier panel, or with the log panel itself as the earlier one, going back would
    // lead nowhere useful, so the game panel is shown.
    if (previous.empty() || previous == kLogPanel) {
        showPanel(side, kGamePanel, transition);
        return;
    }
    const Watch self = watch();
    showPanel(side, PaneControllerWidget::kBackName, transition);
    if (!self) return;
    // "back" names no panel: the search button and the remembered panel follow the one that returns
    if (JButton* button = findSearchButton(side))
        button->setState(previous == "search_panel" || previous == PaneControllerWidget::kHintPane ? "close" : "");
    rememberedPanel_ = previous;
}

void BaseGroupLandscapeGameWidget::paneWillChange(PaneControllerWidget* pane, const std::string& page) {
    const Watch self = watch();
    // Anything but the left pane is reported as page 1, a null pane included.
    const int side = pane && pane == getPane(0) ? 0 : 1;
    const std::string text = "{\"page\":" + std::to_string(side) + ",\"name\":" + jsonQuoted(page) +
                             ",\"element\":" + jsonQuoted(pendingElement_) + "}";
    postJson("e_change_landscape_page", this, text);
    if (!self) return;
    pendingElement_.clear();
    // A page change ends the drag. The event above goes out first, while the element's name is
    // still held.
    removeDragCopy();
}

void BaseGroupLandscapeGameWidget::buttonClicked(JButton* button) {
    if (!button) return;
    int side = -1;
    if (button->getName() == "search_button_left") side = 0;
    if (button->getName() == "search_button_right") side = 1;
    if (side < 0) return;
    PaneControllerWidget* pane = getPane(side);
    // A click during a running panel change is ignored, so changes do not overlap.
    if (pane && pane->isBusy()) return;
    const Watch self = watch();
    // The panel is read before it is switched and decides the way: from "hint1" back without an
    // event, from "search_panel" back with the close event, from any other to the search panel
    // with the open event.
    const std::string panel = panelOf(side);
    if (panel == "hint1") {
        showPanel(side, "back", kCrossfade);
    } else if (panel != "search_panel") {
        showPanel(side, "search_panel", kCrossfade);
        if (!self) return;
        EventDispatcher::instance().post("e_search_panel_open", this, static_cast<int64_t>(side));
    } else {
        showPanel(side, "back", kCrossfade);
        if (!self) return;
        EventDispatcher::instance().post("e_search_panel_close", this, static_cast<int64_t>(side));
    }
}

bool BaseGroupLandscapeGameWidget::onEvent(Event* event) {
    if (!event || event->name() != "e_open_group") return false;
    const std::vector<std::string>* data = event->stringList();
    // The list holds the group first and the side second; a side other than "left" means the right
    // one.
    if (!data || data->size() < 2) return false;
    // Any running effect turns the event down. A selected picture has its "selection" swing, so
    // groups are not opened this way while something is selected.
    if (!effectors_.empty()) return false;
    const int side = (*data)[1] == "left" ? 0 : 1;
    const std::string group = (*data)[0];
    showGroupInSide(side, group, false);
    return true;
}

// --- hint demonstrations -------------------------------------------------------------------------

void BaseGroupLandscapeGameWidget::revealElementInGroup(int side, const std::string& group,
                                                        const std::string& element) {
    const Watch self = watch();
    layoutDirty_ = true;
    const ScreenScale& screen = ScreenScale::instance();
    // The button lies over the whole window and catches input during the demonstration. It is made
    // once and used again for the second side.
    if (!inputBlocker_.get()) inputBlocker_ = new JButton("input_blocker");
    JButton* blocker = inputBlocker_.get();
    blocker->setFrame(screen.toLogicalRect(
        ofRectangle(0, 0, static_cast<float>(screen.windowWidth), static_cast<float>(screen.windowHeight))));
    Application* app = Application::instance();
    LayoutManager* layouts = app ? app->getLayoutManager() : nullptr;
    Layout* layout = layouts ? layouts->findLayout(app->getCurrentLayoutName()) : nullptr;
    // It is added to the layout rather than to this widget, so it also covers what lies outside
    // the play field. For the second side it already has this parent and is not added again.
    if (layout && blocker->getParent() != layout) {
        blocker->detachFromParent();
        layout->addChild(blocker, 2000, true);
    }
    if (panelOf(side) != kGamePanel) {
        showPanel(side, kGamePanel, kCrossfade);
        if (!self) return;
        if (PaneControllerWidget* pane = getPane(side)) {
            // An update with zero time lets the pane take up the switch before its grids are used
            // below, without moving any animation on.
            double zero = 0;
            pane->update(zero);
            if (!self) return;
        }
    }
    const Grids grids = gridsOf(side);
    if (grids.elements) grids.elements->setGroup(group);
    effectors_.clear();
    selected_ = nullptr;
    const double duration = kRevealAnimationMs;
    // The left side starts at once and the right side after one full duration, so the two are
    // shown one after the other.
    const double delay = side == 0 ? 0 : kRevealAnimationMs;
    if (grids.groups && grids.elements)
        grids.groups->playOpenAnimation(group, grids.elements->getPlaceholderRect(), duration, delay);
    if (grids.elements) grids.elements->playRevealAnimation(element, duration, delay);
}

void GroupLandscapeGameWidget::showReaction(const std::string& leftElement, const std::string& leftGroup,
                                            const std::string& rightElement, const std::string& rightGroup) {
    const Watch self = watch();
    clearSelection();
    if (!self) return;
    revealElementInGroup(0, leftGroup, leftElement);
    if (!self) return;
    revealElementInGroup(1, rightGroup, rightElement);
    if (!self) return;
    // The reaction is queued, so it starts only after both demonstrations have stopped animating.
    // By then reactByNames can find the pictures in the groups that were set.
    queueRequest(false, false, std::string(), std::string(), true, leftElement, rightElement);
}

// --- pictures, selection and the drag state ---------------------------------------------------------

int BaseGroupLandscapeGameWidget::resetReferences() {
    // Only lets go of the four references: unlike removeDragCopy it destroys no widget, shows no
    // source and posts no event.
    source_ = nullptr;
    dragCopy_ = nullptr;
    selected_ = nullptr;
    highlighted_ = nullptr;
    return 0;
}

BaseElementImage* BaseGroupLandscapeGameWidget::selectElementByName(BaseGroupLandscapeWidgetElements* grid,
                                                                    const std::string& name) {
    if (!grid) return nullptr;
    BaseElementImage* picture = grid->findPicture(name);
    if (picture) selectElement(picture);
    // Returns the picture that was found, which need not be the one selected: selectElement may
    // pick another target for it.
    return picture;
}

// The old selection is cleared first, so listeners get the event with null before the one for the
// new picture.
void BaseGroupLandscapeGameWidget::selectElement(BaseElementImage* picture) {
    const Watch self = watch();
    clearSelection();
    if (!self) return;
    BaseElementImage* target = selectionTargetOf(picture);
    // The target may differ from the picture given, or be null; then nothing stays selected.
    selected_ = target;
    if (!target) return;
    const ofRectangle bounds = target->getBounds();
    // The swing turns about the middle of the picture: for bounds of 100 by 80 the pivot is (50,
    // 40).
    effectors_.addNamed(new EffectorImageRotateSin(ofPoint(bounds.width * 0.5f, bounds.height * 0.5f, 0), target, 10, 5),
                        "selection", true);
    target->setSelected(true);
    // A picture in neither grid leaves selectionSide_ at its former value.
    if (isInside(target, gridsOf(0).elements))
        selectionSide_ = 0;
    else if (isInside(target, gridsOf(1).elements))
        selectionSide_ = 1;
    EventDispatcher::instance().post("event_element_selected", this, static_cast<im::FactoryObject*>(target));
}

// The swing is removed before the rotation is set to 0, or it could tilt the picture again. The
// event with null is posted even when nothing was selected, so callers must test their Watch after
// this.
void BaseGroupLandscapeGameWidget::clearSelection() {
    effectors_.removeByName("selection");
    if (BaseElementImage* picture = selected_.get()) {
        picture->setSelected(false);
        picture->setRotation(0);
    }
    selected_ = nullptr;
    EventDispatcher::instance().post("event_element_selected", this, nullptr);
}

// Sets the scale back to 1 and posts nothing, so it can be called at any time, also without a
// highlight.
void BaseGroupLandscapeGameWidget::clearHighlight() {
    if (BaseElementImage* picture = highlighted_.get()) picture->setScale(1.0f);
    highlighted_ = nullptr;
}

void BaseGroupLandscapeGameWidget::removeDragCopy() {
    const Watch self = watch();
    if (BaseElementImage* copy = dragCopy_.get()) {
        // The reference is emptied before the copy is destroyed, so a call that comes back in here
        // finds no copy and does not destroy it twice.
        dragCopy_ = nullptr;
        Widget::destroy(copy);
        EventDispatcher::instance().post("event_element_drag", this, nullptr);
        if (!self) return;
    }
    // Done even without a copy, so a hidden source is shown again whichever way the drag ended.
    if (BaseElementImage* source = source_.get()) source->setVisible(true);
    source_ = nullptr;
}

BaseElementImage* GroupLandscapeGameWidget::createDragCopy(Game::ElementInfo* element, const std::string& widgetName) {
    return new ElementImage(element, widgetName);
}

// The drag road (press, move, release, the reaction attempt and the ghost offer) lives in
// GroupLandscapeDrag.cpp.

void BaseGroupLandscapeGameWidget::reactByNames(const std::string& left, const std::string& right) {
    BaseGroupLandscapeWidgetElements* leftGrid = gridsOf(0).elements;
    BaseGroupLandscapeWidgetElements* rightGrid = gridsOf(1).elements;
    BaseElementImage* a = leftGrid ? leftGrid->findPicture(left) : nullptr;
    BaseElementImage* b = rightGrid ? rightGrid->findPicture(right) : nullptr;
    // Nothing happens unless both names are found, each in the grid of its own side. The left
    // picture is the target and the right one the source, which sets the order of the names in the
    // reaction.
    if (a && b) attemptReaction(a, b);
}
