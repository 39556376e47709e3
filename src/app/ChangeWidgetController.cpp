/*
 * Moves its owner from one named page to the next in steps, with the delegate supplying the pages.
 * changeWidget puts the page in loadQueue_ and its name in requests_. update then runs the handler
 * of state_ again and again while it returns true; false leaves the rest to the next update.
 * beginChange shifts currentName_ into previousName_, both pages live through the transition, and
 * finishChange unloads the old one and gives it back. switchImmediately and reset bypass these
 * steps and set Idle themselves.
 */
#include "app/ChangeWidgetController.h"

#include <algorithm>

#include "app/Application.h"
#include "app/MessageLists.h"
#include "core/EventDispatcher.h"
#include "gui/LayoutSwitchAnimation.h"
#include "gui/Widget.h"
#include "ofUtils.h"

const char* const ChangeWidgetController::kBackMarker = "CWC_BACK";
const char* const ChangeWidgetController::kIntermediatePrefix = "intermediate_";
const char* const ChangeWidgetController::kDidChangeEvent = "event_widget_did_change";

namespace {

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

MessageLists* applicationMessages() {
    Application* app = Application::instance();
    return app ? &app->getMessageLists() : nullptr;
}

}  // namespace

ChangeWidgetController::ChangeWidgetController() {
    stateHandlers_[Idle] = &ChangeWidgetController::onIdle;
    stateHandlers_[Requested] = &ChangeWidgetController::onRequested;
    stateHandlers_[Deactivating] = &ChangeWidgetController::onDeactivating;
    stateHandlers_[Switching] = &ChangeWidgetController::beginChange;
    stateHandlers_[Priming] = &ChangeWidgetController::onPriming;
    stateHandlers_[Transition] = &ChangeWidgetController::onTransition;
    stateHandlers_[Activating] = &ChangeWidgetController::onActivating;
    stateHandlers_[Finishing] = &ChangeWidgetController::finishChange;
}

bool ChangeWidgetController::hasPendingChanges() {
    ScopedLock guard(lock_);
    return !requests_.empty();
}

// --- widgets through the delegate --------------------------------------------------------------

Widget* ChangeWidgetController::findWidget(const std::string& name) {
    return delegate_ ? delegate_->findWidget(this, name) : nullptr;
}

// A name already created is looked up first, so repeated requests share one widget. When the
// delegate no longer finds it, it is created anew and the name simply stays in the set.
Widget* ChangeWidgetController::acquireWidget(const std::string& name) {
    if (!delegate_) return nullptr;
    if (createdNames_.count(name)) {
        if (Widget* widget = delegate_->findWidget(this, name)) return widget;
    }
    Widget* widget = delegate_->createWidget(this, name);
    if (widget) createdNames_.insert(name);
    return widget;
}

void ChangeWidgetController::releaseOwnWidget(const std::string& name) {
    std::set<std::string>::iterator it = createdNames_.find(name);
    if (it == createdNames_.end()) return;
    if (delegate_) delegate_->releaseWidget(this, name);
    // Erased by name, not through the iterator: the delegate was called in between and may have
    // come back here and changed the set.
    createdNames_.erase(name);
}

// --- requests --------------------------------------------------------------------------------

void ChangeWidgetController::changeWidget(const std::string& name, const std::string& transition) {
    // The back marker names no widget; beginChange turns it into a page from the history as it
    // stands by then.
    if (name != kBackMarker) {
        Widget* widget = acquireWidget(name);
        if (!widget) return;
        loadQueue_.push_back(widget);
    }
    if (name == currentName_) return;
    ScopedLock guard(lock_);
    requests_.push_back(Request{name, transition});
}

void ChangeWidgetController::switchImmediately(const std::string& name) {
    if (name.empty() || name == kBackMarker) return;
    if (Widget* current = findWidget(currentName_)) {
        current->deactivate();
        current->unload();
    }
    // The old page goes while currentName_ still holds its name, so asking for the current page
    // releases it and acquires it afresh.
    releaseOwnWidget(currentName_);
    endTransitions();
    previousName_.clear();
    setState(Idle);
    currentName_ = name;
    acquireWidget(name);
    if (Widget* widget = findWidget(name)) {
        widget->prepare();
        widget->activate();
    }
    // Cleared last, so a change that the new page asks for in prepare or activate is dropped too.
    ScopedLock guard(lock_);
    requests_.clear();
}

Widget* ChangeWidgetController::preload(const std::string& name) {
    Widget* widget = acquireWidget(name);
    if (widget) loadQueue_.push_back(widget);
    return widget;
}

void ChangeWidgetController::popHistoryTo(const std::vector<std::string>& names) {
    while (!history.empty() && !contains(names, history.back())) history.pop_back();
}

// With history A, B, C and names {A}, all three are taken off and A is asked for, which lets
// beginChange push A back like a new page. If no name matches, the oldest entry becomes the
// destination.
void ChangeWidgetController::backTo(const std::vector<std::string>& names, const std::string& transition) {
    std::string destination;
    while (!history.empty()) {
        destination = history.back();
        history.pop_back();
        if (contains(names, destination)) break;
    }
    {
        ScopedLock guard(lock_);
        requests_.clear();
    }
    changeWidget(destination, transition);
}

void ChangeWidgetController::endTransitions() {
    // a transition cut short leaves its pages as a finished one does: fully opaque
    for (const EffectorEntry& entry : transitions_.entries) {
        if (entry.removed) continue;
        if (LayoutSwitchAnimation* animation = dynamic_cast<LayoutSwitchAnimation*>(entry.effector))
            animation->finishNow();
    }
    transitions_.clear();
}

void ChangeWidgetController::reset() {
    historyEnabled_ = true;
    endTransitions();
    previousName_.clear();
    currentName_.clear();
    setState(Idle);
    history.clear();
    loadQueue_.clear();
    ScopedLock guard(lock_);
    requests_.clear();
}

// --- frame -----------------------------------------------------------------------------------

bool ChangeWidgetController::runLoadQueue(unsigned budgetMs) {
    unsigned start = ofGetSystemTime();
    while (!loadQueue_.empty()) {
        // Tested between steps only, so one long step can overrun the budget.
        if (budgetMs != 0 && ofGetSystemTime() - start >= budgetMs) break;
        Widget* widget = loadQueue_.back().get();
        loadQueue_.pop_back();
        if (!widget) continue;  // deleted while it waited
        std::vector<Widget*> more;
        widget->loadStep(more, budgetMs != 0);
        // New entries go on the back and are taken next: with P, Q waiting, a Q that gives a, b
        // leaves P, a, b, and b runs first.
        for (Widget* next : more) loadQueue_.emplace_back(next);
    }
    return loadQueue_.empty();
}

bool ChangeWidgetController::runStateHandler(double frameTime) {
    std::map<int, StateHandler>::const_iterator it = stateHandlers_.find(state_);
    if (it == stateHandlers_.end()) return false;
    return (this->*(it->second))(frameTime);
}

void ChangeWidgetController::update(double& frameTime) {
    // Run before the handlers, so that onTransition sees a transition that ends in this frame and
    // the change can finish at once.
    transitions_.update(frameTime);
    // onIdle and onTransition, which pass the frame time on to pages, return false afterwards, so
    // no page gets the same frame twice.
    while (runStateHandler(frameTime)) {
    }
    runLoadQueue(kLoadBudgetMs);
}

void ChangeWidgetController::draw() {
    if (!previousName_.empty()) {
        if (Widget* outgoing = findWidget(previousName_)) outgoing->draw();
    }
    if (Widget* current = findWidget(currentName_)) current->draw();
}

// --- states ----------------------------------------------------------------------------------

bool ChangeWidgetController::onIdle(double frameTime) {
    {
        ScopedLock guard(lock_);
        if (!requests_.empty()) {
            setState(Requested);
            return true;
        }
    }
    // The lock is free again here, so the page may ask for a change from its own update.
    if (Widget* current = findWidget(currentName_)) current->update(frameTime);
    return false;
}

bool ChangeWidgetController::onRequested(double) {
    ScopedLock guard(lock_);
    // a request withdrawn since Idle saw it: back to Idle, which updates the current widget
    setState(requests_.empty() ? Idle : Deactivating);
    return true;
}

bool ChangeWidgetController::onDeactivating(double) {
    {
        // The lock was let go after onRequested, so the queue is tested again; without a request
        // the current page must stay active.
        ScopedLock guard(lock_);
        if (requests_.empty()) {
            setState(Idle);
            return true;
        }
    }
    if (Widget* current = findWidget(currentName_)) current->deactivate();
    setState(Switching);
    return true;
}

bool ChangeWidgetController::beginChange(double) {
    Request request;
    bool outgoingIntermediate = false;
    {
        ScopedLock guard(lock_);
        if (requests_.empty()) {
            setState(Idle);
            return true;
        }
        request = requests_.front();
        Widget* outgoing = findWidget(currentName_);
        outgoingIntermediate = outgoing && outgoing->isIntermediate();
        if (MessageLists* messages = applicationMessages()) {
            // The message that marks a page as intermediate is taken out as the page is left; on
            // entry, further down, it is only tested.
            if (!messages->pop(kIntermediatePrefix + currentName_).empty()) outgoingIntermediate = true;
        }
        requests_.pop_front();
    }

    const bool back = request.name == kBackMarker;
    std::string target = request.name;
    if (back && historyEnabled_) {
        // With history A, B and B current, B is popped and A is the target. From an intermediate
        // page over A, B nothing is popped and the target is B.
        if (!outgoingIntermediate && !history.empty()) history.pop_back();
        target = history.empty() ? std::string() : history.back();
    }

    // Reached when, say, two requests for B were queued before the first ran, or when going back
    // finds no page. The current page was deactivated on the way here, so it is unloaded, prepared
    // and activated again.
    if (target == currentName_ || target.empty()) {
        if (Widget* current = findWidget(currentName_)) {
            current->unload();
            current->prepare();
            current->activate();
        }
        setState(Idle);
        return false;
    }

    previousName_ = currentName_;
    currentName_ = target;
    // A page that changeWidget queued must have its load steps behind it before prepare, so the
    // queue is emptied however long it takes.
    runLoadQueue(0);
    if (Widget* incoming = acquireWidget(target)) incoming->prepare();

    Widget* incoming = findWidget(target);
    bool incomingIntermediate = incoming && incoming->isIntermediate();
    if (MessageLists* messages = applicationMessages()) {
        if (messages->hasMessages(kIntermediatePrefix + target)) incomingIntermediate = true;
    }
    // Going back leaves the target on top already. The comparison covers a plain change from an
    // intermediate page to the page under it, which would otherwise stand twice.
    if (historyEnabled_ && !incomingIntermediate && !back && (history.empty() || history.back() != target))
        history.push_back(target);

    if (delegate_) delegate_->widgetWillChange(this, currentName_);

    if (LayoutSwitchAnimation* animation = createLayoutSwitchAnimation(request.transition)) {
        animation->outgoingWidget = findWidget(previousName_);
        animation->incomingWidget = findWidget(currentName_);
        transitions_.add(animation, true);
        double none = 0;
        // update has already run the group for this frame; the 0 ms run gives the new animation a
        // turn before the first draw.
        transitions_.update(none);
    }
    setState(Priming);
    return true;
}

bool ChangeWidgetController::onPriming(double) {
    if (Widget* current = findWidget(currentName_)) {
        double none = 0;
        current->update(none);
    }
    setState(Transition);
    return true;
}

bool ChangeWidgetController::onTransition(double frameTime) {
    if (transitions_.empty()) {
        setState(Activating);
        return true;
    }
    if (Widget* current = findWidget(currentName_)) current->update(frameTime);
    if (Widget* previous = findWidget(previousName_)) previous->update(frameTime);
    return false;
}

bool ChangeWidgetController::onActivating(double) {
    if (Widget* current = findWidget(currentName_)) {
        current->activate();
        const std::vector<std::string> names = current->getPreload();
        for (const std::string& name : names) {
            // finishChange is about to unload the previous page, so queueing it for loading would
            // work against that.
            if (!previousName_.empty() && name == previousName_) continue;
            if (Widget* widget = acquireWidget(name)) loadQueue_.push_back(widget);
        }
    }
    setState(Finishing);
    return true;
}

bool ChangeWidgetController::finishChange(double) {
    if (Widget* previous = findWidget(previousName_)) previous->unload();
    releaseOwnWidget(previousName_);
    if (delegate_) delegate_->widgetDidChange(this, currentName_);
    previousName_.clear();
    // Listeners get a pointer to this copy, which keeps its value if one of them makes the
    // controller switch again.
    std::string name = currentName_;
    EventDispatcher::instance().post(kDidChangeEvent, this, &name);
    setState(Idle);
    // Ends the loop in update: a request still queued starts its change in the next one.
    return false;
}
