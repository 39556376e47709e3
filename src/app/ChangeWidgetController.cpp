#include "app/ChangeWidgetController.h"

#include <algorithm>

#include "app/Application.h"
#include "app/MessageLists.h"
#include "gui/EventDispatcher.h"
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
    stateHandlers[Idle] = &ChangeWidgetController::onIdle;
    stateHandlers[Requested] = &ChangeWidgetController::onRequested;
    stateHandlers[Deactivating] = &ChangeWidgetController::onDeactivating;
    stateHandlers[Switching] = &ChangeWidgetController::beginChange;
    stateHandlers[Priming] = &ChangeWidgetController::onPriming;
    stateHandlers[Transition] = &ChangeWidgetController::onTransition;
    stateHandlers[Activating] = &ChangeWidgetController::onActivating;
    stateHandlers[Finishing] = &ChangeWidgetController::finishChange;
}

bool ChangeWidgetController::hasPendingChanges() {
    ScopedLock guard(lock);
    return !requests.empty();
}

// --- widgets through the delegate --------------------------------------------------------------

Widget* ChangeWidgetController::findWidget(const std::string& name) {
    return delegate_ ? delegate_->findWidget(this, name) : nullptr;
}

Widget* ChangeWidgetController::acquireWidget(const std::string& name) {
    if (!delegate_) return nullptr;
    if (createdNames.count(name)) {
        if (Widget* widget = delegate_->findWidget(this, name)) return widget;
    }
    Widget* widget = delegate_->createWidget(this, name);
    if (widget) createdNames.insert(name);
    return widget;
}

void ChangeWidgetController::releaseOwnWidget(const std::string& name) {
    std::set<std::string>::iterator it = createdNames.find(name);
    if (it == createdNames.end()) return;
    if (delegate_) delegate_->releaseWidget(this, name);
    createdNames.erase(name);
}

// --- requests --------------------------------------------------------------------------------

void ChangeWidgetController::changeWidget(const std::string& name, const std::string& transition) {
    if (name != kBackMarker) {
        Widget* widget = acquireWidget(name);
        if (!widget) return;
        loadQueue.push_back(widget);
    }
    if (name == currentName) return;
    ScopedLock guard(lock);
    requests.push_back(Request{name, transition});
}

void ChangeWidgetController::switchImmediately(const std::string& name) {
    if (name.empty() || name == kBackMarker) return;
    if (Widget* current = findWidget(currentName)) {
        current->deactivate();
        current->unload();
    }
    releaseOwnWidget(currentName);
    endTransitions();
    previousName.clear();
    setState(Idle);
    currentName = name;
    acquireWidget(name);
    if (Widget* widget = findWidget(name)) {
        widget->prepare();
        widget->activate();
    }
    ScopedLock guard(lock);
    requests.clear();
}

Widget* ChangeWidgetController::preload(const std::string& name) {
    Widget* widget = acquireWidget(name);
    if (widget) loadQueue.push_back(widget);
    return widget;
}

void ChangeWidgetController::popHistoryTo(const std::vector<std::string>& names) {
    while (!history.empty() && !contains(names, history.back())) history.pop_back();
}

void ChangeWidgetController::backTo(const std::vector<std::string>& names, const std::string& transition) {
    std::string destination;
    while (!history.empty()) {
        destination = history.back();
        history.pop_back();
        if (contains(names, destination)) break;
    }
    {
        ScopedLock guard(lock);
        requests.clear();
    }
    changeWidget(destination, transition);
}

void ChangeWidgetController::endTransitions() {
    // a transition cut short leaves its pages as a finished one does: fully opaque
    for (const EffectorEntry& entry : transitions.entries) {
        if (entry.removed) continue;
        if (LayoutSwitchAnimation* animation = dynamic_cast<LayoutSwitchAnimation*>(entry.effector))
            animation->finishNow();
    }
    transitions.clear();
}

void ChangeWidgetController::reset() {
    historyEnabled = true;
    endTransitions();
    previousName.clear();
    currentName.clear();
    setState(Idle);
    history.clear();
    loadQueue.clear();
    ScopedLock guard(lock);
    requests.clear();
}

// --- frame -----------------------------------------------------------------------------------

bool ChangeWidgetController::runLoadQueue(unsigned budgetMs) {
    unsigned start = ofGetSystemTime();
    while (!loadQueue.empty()) {
        if (budgetMs != 0 && ofGetSystemTime() - start >= budgetMs) break;
        Widget* widget = loadQueue.back().get();
        loadQueue.pop_back();
        if (!widget) continue;  // deleted while it waited
        std::vector<Widget*> more;
        widget->loadStep(more, budgetMs != 0);
        for (Widget* next : more) loadQueue.emplace_back(next);
    }
    return loadQueue.empty();
}

bool ChangeWidgetController::runStateHandler(double frameTime) {
    std::map<int, StateHandler>::const_iterator it = stateHandlers.find(state);
    if (it == stateHandlers.end()) return false;
    return (this->*(it->second))(frameTime);
}

void ChangeWidgetController::update(double& frameTime) {
    transitions.update(frameTime);
    while (runStateHandler(frameTime)) {
    }
    runLoadQueue(kLoadBudgetMs);
}

void ChangeWidgetController::draw() {
    if (!previousName.empty()) {
        if (Widget* outgoing = findWidget(previousName)) outgoing->draw();
    }
    if (Widget* current = findWidget(currentName)) current->draw();
}

// --- states ----------------------------------------------------------------------------------

bool ChangeWidgetController::onIdle(double frameTime) {
    {
        ScopedLock guard(lock);
        if (!requests.empty()) {
            setState(Requested);
            return true;
        }
    }
    if (Widget* current = findWidget(currentName)) current->update(frameTime);
    return false;
}

bool ChangeWidgetController::onRequested(double) {
    ScopedLock guard(lock);
    // a request withdrawn since Idle saw it: back to Idle, which updates the current widget
    setState(requests.empty() ? Idle : Deactivating);
    return true;
}

bool ChangeWidgetController::onDeactivating(double) {
    {
        ScopedLock guard(lock);
        if (requests.empty()) {
            setState(Idle);
            return true;
        }
    }
    if (Widget* current = findWidget(currentName)) current->deactivate();
    setState(Switching);
    return true;
}

bool ChangeWidgetController::beginChange(double) {
    Request request;
    bool outgoingIntermediate = false;
    {
        ScopedLock guard(lock);
        if (requests.empty()) {
            setState(Idle);
            return true;
        }
        request = requests.front();
        Widget* outgoing = findWidget(currentName);
        outgoingIntermediate = outgoing && outgoing->isIntermediate();
        if (MessageLists* messages = applicationMessages()) {
            if (!messages->pop(kIntermediatePrefix + currentName).empty()) outgoingIntermediate = true;
        }
        requests.pop_front();
    }

    const bool back = request.name == kBackMarker;
    std::string target = request.name;
    if (back && historyEnabled) {
        if (!outgoingIntermediate && !history.empty()) history.pop_back();
        target = history.empty() ? std::string() : history.back();
    }

    if (target == currentName || target.empty()) {
        if (Widget* current = findWidget(currentName)) {
            current->unload();
            current->prepare();
            current->activate();
        }
        setState(Idle);
        return false;
    }

    previousName = currentName;
    currentName = target;
    runLoadQueue(0);
    if (Widget* incoming = acquireWidget(target)) incoming->prepare();

    Widget* incoming = findWidget(target);
    bool incomingIntermediate = incoming && incoming->isIntermediate();
    if (MessageLists* messages = applicationMessages()) {
        if (messages->hasMessages(kIntermediatePrefix + target)) incomingIntermediate = true;
    }
    if (historyEnabled && !incomingIntermediate && !back && (history.empty() || history.back() != target))
        history.push_back(target);

    if (delegate_) delegate_->widgetWillChange(this, currentName);

    if (LayoutSwitchAnimation* animation = createLayoutSwitchAnimation(request.transition)) {
        animation->outgoingWidget = findWidget(previousName);
        animation->incomingWidget = findWidget(currentName);
        transitions.add(animation, true);
        double none = 0;
        transitions.update(none);
    }
    setState(Priming);
    return true;
}

bool ChangeWidgetController::onPriming(double) {
    if (Widget* current = findWidget(currentName)) {
        double none = 0;
        current->update(none);
    }
    setState(Transition);
    return true;
}

bool ChangeWidgetController::onTransition(double frameTime) {
    if (transitions.empty()) {
        setState(Activating);
        return true;
    }
    if (Widget* current = findWidget(currentName)) current->update(frameTime);
    if (Widget* previous = findWidget(previousName)) previous->update(frameTime);
    return false;
}

bool ChangeWidgetController::onActivating(double) {
    if (Widget* current = findWidget(currentName)) {
        current->activate();
        const std::vector<std::string> names = current->getPreload();
        for (const std::string& name : names) {
            if (!previousName.empty() && name == previousName) continue;
            if (Widget* widget = acquireWidget(name)) loadQueue.push_back(widget);
        }
    }
    setState(Finishing);
    return true;
}

bool ChangeWidgetController::finishChange(double) {
    if (Widget* previous = findWidget(previousName)) previous->unload();
    releaseOwnWidget(previousName);
    if (delegate_) delegate_->widgetDidChange(this, currentName);
    previousName.clear();
    std::string name = currentName;
    EventDispatcher::instance().post(kDidChangeEvent, this, &name);
    setState(Idle);
    return false;
}
