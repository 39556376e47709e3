/*
 * Shows one named pane at a time and leaves the change itself to a ChangeWidgetController.
 * Preparation enters the children in a table and detaches all but the current one; events and
 * commands then ask for a pane through switchTo(), which drops requests while a change is under
 * way. The controller calls back to attach the incoming pane and, once done, to detach the
 * outgoing one. Detached panes live on only through the table, so unloading makes them children
 * again and destruction deletes those still without a parent.
 */
#include "playfield/PaneControllerWidget.h"

#include <algorithm>

#include <tinyxml.h>

#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "ofUtils.h"
#include "utils/XmlUtils.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

const char* const PaneControllerWidget::kHintsPane = "hints";
const char* const PaneControllerWidget::kHintPane = "hint1";
const char* const PaneControllerWidget::kBackName = "back";
const char* const PaneControllerWidget::kOpenHintEvent = "event_open_hint_dialog";
const char* const PaneControllerWidget::kToggleProperty = "toggle";

namespace {

// z of the pane on show.
const int kShownPaneZ = 100;

// The property is read as a number, so 0.5 marks a toggle as well as 1; a missing pane is none.
bool isToggle(Widget* pane) {
    return pane && ofToFloat(pane->getOr(PaneControllerWidget::kToggleProperty, std::string())) != 0;
}

}  // namespace

PaneControllerWidget::PaneControllerWidget() : controller_(std::make_shared<ChangeWidgetController>()) {
    controller_->setDelegate(this);
}

PaneControllerWidget::~PaneControllerWidget() {
    stopListening();
    // a controller update running further up the stack keeps its own reference; it must not
    // reach this widget any more
    controller_->setDelegate(nullptr);
    if (!handler_.empty()) CommandHandler::unregister(handler_, this);
    deleteDetachedPanes();
}

// Panes without a parent are not reached through the child list, so they are deleted here. One
// widget may stand under two names and must be destroyed once only, hence the search before it is
// collected. The table is emptied before the first deletion.
void PaneControllerWidget::deleteDetachedPanes() {
    std::vector<Widget*> waiting;
    for (const auto& entry : panes_) {
        Widget* pane = entry.second.get();
        if (pane && !pane->getParent() && pane->isOwned() &&
            std::find(waiting.begin(), waiting.end(), pane) == waiting.end())
            waiting.push_back(pane);
    }
    panes_.clear();
    outgoing_ = Ref<Widget>();
    for (Widget* pane : waiting) Widget::destroy(pane);
}

// --- Widget ------------------------------------------------------------------------------------

void PaneControllerWidget::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    // Forgotten here so that the next preparation takes the first child of the newly loaded
    // layout.
    defaultPane_.clear();
    events_ = getXmlAttribute(element, "events", "");
    handler_ = getXmlAttribute(element, "handler", "");
}

void PaneControllerWidget::prepare() {
    // panes deleted from outside since the last preparation leave the table
    for (auto it = panes_.begin(); it != panes_.end();) {
        if (it->second.get())
            ++it;
        else
            it = panes_.erase(it);
    }
    for (Widget* child : children_) {
        if (defaultPane_.empty()) defaultPane_ = child->getName();
        // The first child with a name wins: of children "a", "b", "a" the second "a" stays out of
        // the table, and so stays attached and is updated as an ordinary child.
        if (!panes_.count(child->getName())) panes_[child->getName()] = Ref<Widget>(child);
    }
    // Walks the table rather than the children, since detaching changes the child list.
    for (const auto& entry : panes_) {
        Widget* pane = entry.second.get();
        if (pane && entry.first != currentPane_ && pane->getParent() == this) pane->detachFromParent();
    }

    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    // Only a controller that has shown nothing yet gets the default pane; a later preparation
    // keeps the current one. Without children the default name is empty, equals the current name,
    // and switchTo() returns without a change.
    if (controller_->getCurrentName().empty()) switchTo(defaultPane_, std::string());

    if (!events_.empty()) {
        EventDispatcher::instance().addListener(events_, this);
        listening_ = true;
    }
    if (!handler_.empty()) CommandHandler::registerHandler(handler_, this);
}

void PaneControllerWidget::unload() {
    if (listening_ && EventDispatcher::exists()) EventDispatcher::instance().removeListener(this);
    listening_ = false;
    if (!handler_.empty()) CommandHandler::unregister(handler_, this);
    const Watch self = watch();
    Widget::unload();
    if (!self) return;
    // Panes off show rejoin the child list before the table is cleared; otherwise nothing here
    // would lead to them any more. The current name is kept, so the next preparation leaves that
    // pane attached.
    for (const auto& entry : panes_) {
        Widget* pane = entry.second.get();
        if (pane && !pane->getParent()) addChild(pane, 0, true);
    }
    panes_.clear();
}

void PaneControllerWidget::update(double& elapsed) {
    // the panes are updated by the controller alone; the rest as any widget does
    const Watch self = watch();
    // A child's update may add or remove siblings, so the loop runs over a copy and checks that
    // each entry is still a child before using it.
    const ChildList copy = children_;
    const std::uint64_t edits = childEdits_;
    for (Widget* child : copy) {
        if (!stillChild(child, edits)) continue;
        bool pane = false;
        for (const auto& entry : panes_) pane = pane || entry.second.get() == child;
        // A pane on show is also in the child list; updating it here would advance it twice in one
        // frame.
        if (!pane) child->update(elapsed);
        if (!self) return;
    }
    removeMarkedChildren();
    if (layoutDirty_) {
        layoutChildren();
        layoutDirty_ = false;
    }
    // a pane may delete this widget during its update: the controller stays until it returns
    const std::shared_ptr<ChangeWidgetController> controller = controller_;
    controller->update(elapsed);
}

void PaneControllerWidget::draw() {
    if (!isVisible()) return;
    pushTransform();
    controller_->draw();
    popTransform();
}

bool PaneControllerWidget::touchDown(const ofPoint& point) {
    // While a change runs, both panes may be attached, and neither should receive a touch.
    if (isBusy()) return false;
    return Widget::touchDown(point);
}

// --- ChangeWidgetControllerDelegate ------------------------------------------------------------

void PaneControllerWidget::widgetWillChange(ChangeWidgetController*, const std::string& name) {
    if (delegate_) {
        const Watch self = watch();
        delegate_->paneWillChange(this, name);
        // The delegate may delete this widget, so the watch is tested before any member is used
        // again.
        if (!self) return;
    }
    // For the hint pane chosen again the name is unchanged. Recording it as outgoing would make
    // widgetDidChange() detach the very pane on show.
    if (name != currentPane_) {
        outgoing_ = Ref<Widget>(getPane(currentPane_));
        currentPane_ = name;
        if (Widget* pane = getPane(name)) addChild(pane, kShownPaneZ, true);
    }
    fitToChildrenUpwards();
}

void PaneControllerWidget::widgetDidChange(ChangeWidgetController*, const std::string&) {
    Widget* outgoing = outgoing_.get();
    outgoing_ = Ref<Widget>();
    // The outgoing pane may have been deleted or moved to another parent during the transition; it
    // is detached only if still a child here.
    if (outgoing && outgoing->getParent() == this) outgoing->detachFromParent();
}

Widget* PaneControllerWidget::findWidget(ChangeWidgetController*, const std::string& name) {
    return getPane(name);
}

// Builds nothing: an unknown name gives null, just as in findWidget().
Widget* PaneControllerWidget::createWidget(ChangeWidgetController*, const std::string& name) {
    return getPane(name);
}

// Nothing is freed, because the table keeps each pane for its next showing.
int PaneControllerWidget::releaseWidget(ChangeWidgetController*, const std::string&) { return 0; }

// --- events and commands ---------------------------------------------------------------------------

bool PaneControllerWidget::onEvent(Event* event) {
    if (events_.empty() || !event || event->name() != events_) return false;
    if (JsonDocument* document = event->json()) {
        if (!document->isEmpty()) switchTo(document->getMember("page").asString(), std::string());
        return false;
    }
    // A list such as "shop", "fade" names the pane and then the transition; the JSON form carries
    // the pane alone.
    if (const std::vector<std::string>* list = event->stringList()) {
        if (!list->empty()) switchTo((*list)[0], list->size() > 1 ? (*list)[1] : std::string());
    }
    return false;  // other payloads are not ours to read
}

bool PaneControllerWidget::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    if (name != "change" || params.empty()) return false;
    switchTo(params[0], params.size() > 1 ? params[1] : std::string());
    // True means the command was understood, even if switchTo() dropped the request because a
    // change was running.
    return true;
}

// --- panes -------------------------------------------------------------------------------------------

Widget* PaneControllerWidget::getPane(const std::string& name) const {
    std::map<std::string, Ref<Widget>>::const_iterator it = panes_.find(name);
    return it != panes_.end() ? it->second.get() : nullptr;
}

bool PaneControllerWidget::hasBackHistory() const {
    return controller_->isHistoryEnabled() && controller_->history.size() >= 2;
}

std::string PaneControllerWidget::previousPane() const {
    if (!hasBackHistory()) return std::string();
    // The last entry is the pane on show, the one before it the way back: a history of "a", "b"
    // gives "a".
    return controller_->history[controller_->history.size() - 2];
}

bool PaneControllerWidget::isBusy() {
    return controller_->hasPendingChanges() || controller_->isTransitionRunning() ||
           controller_->getState() != ChangeWidgetController::Idle;
}

void PaneControllerWidget::switchTo(const std::string& name, const std::string& transition) {
    // A request made during a change is lost, not queued.
    if (isBusy()) return;
    // Must precede the test for the current pane, which would otherwise return without restarting
    // the hint.
    if (name == kHintPane) {
        // the hint pane chosen again starts afresh at once
        if (currentPane_ == kHintPane)
            controller_->switchImmediately(name);
        else
            controller_->changeWidget(name, transition);
        return;
    }
    if (name == currentPane_) {
        // Choosing a toggle pane that is already on show acts as "back"; any other pane, or one
        // without history, stays as it is.
        if (isToggle(getPane(name)) && hasBackHistory())
            controller_->changeWidget(ChangeWidgetController::kBackMarker, transition);
        return;
    }
    if (name == kBackName) {
        if (hasBackHistory()) controller_->changeWidget(ChangeWidgetController::kBackMarker, transition);
    } else {
        controller_->changeWidget(name, transition);
    }
    // Reached only when the hints pane was not already current, so choosing it twice posts once.
    // The cast fixes the pointer type the event carries, as this class has several bases.
    if (name == kHintsPane) EventDispatcher::instance().post(kOpenHintEvent, static_cast<Widget*>(this));
}
