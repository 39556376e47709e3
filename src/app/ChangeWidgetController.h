#pragma once
// Switches the top widget of its owner by name: the pages of the Application, the sub-pages
// of a menu, the panes of a screen. The owner is the delegate: it finds, creates and releases
// widgets by name and hears of every change. The controller owns no widget.
//
// Any thread may ask for a change (changeWidget); the request is queued under the lock and
// carried out on the main thread by update, as a state machine:
//
//   Idle -> Requested -> Deactivating (outgoing widget) -> Switching (beginChange: incoming
//   widget acquired and prepared, history, transition created) -> Priming (incoming updated
//   with 0 ms) -> Transition (both updated until the transition ends) -> Activating
//   (incoming activated, its "preload" names queued for loading) -> Finishing (outgoing
//   unloaded and released, delegate told, "event_widget_did_change" posted) -> Idle
//
// Several states may pass in one update; a change without a timed transition ends in the
// update that starts it. One request is taken per change.
//
// History: the names visited, top last. The back marker "CWC_BACK" goes to the name below
// the top. Intermediate widgets (the "intermediate" attribute, or a text in the message list
// "intermediate_" + name) never enter the history, and going back from one keeps the top.
//
// Load queue: widgets waiting to be restored after an unload, taken last in first out; each
// update spends about 5 ms on it, and a switch finishes it first. Widgets deleted while they
// wait (a purge of the page cache) are skipped.
//
// Widgets are always found again by name through the delegate, never kept across a call out;
// a transition holds its pages through their liveness tokens.
//
// The lock guards the request queue only; everything else is main-thread state.
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gui/EffectorGroup.h"
#include "core/IUpdatable.h"
#include "core/Lifetime.h"
#include "base/Mutex.h"

class ChangeWidgetController;
class Widget;

class ChangeWidgetControllerDelegate {
public:
    // The change to `name` starts: the incoming widget is acquired and prepared; the
    // transition is not created yet.
    virtual void widgetWillChange(ChangeWidgetController* controller, const std::string& name) = 0;
    // The change to `name` is complete.
    virtual void widgetDidChange(ChangeWidgetController* controller, const std::string& name) = 0;
    // The live widget of that name, never a new one; null when there is none.
    virtual Widget* findWidget(ChangeWidgetController* controller, const std::string& name) = 0;
    // Creates (or acquires) the widget of that name; null when there is no such widget.
    virtual Widget* createWidget(ChangeWidgetController* controller, const std::string& name) = 0;
    // Gives back a widget the controller obtained through createWidget; the result is ignored.
    virtual int releaseWidget(ChangeWidgetController* controller, const std::string& name) = 0;

protected:
    ~ChangeWidgetControllerDelegate() = default;
};

class ChangeWidgetController : public IUpdatable {
public:
    enum State {
        Idle = 0,
        Requested = 1,
        Deactivating = 2,
        Switching = 3,
        Priming = 4,
        Transition = 5,
        Activating = 6,
        Finishing = 7
    };

    struct Request {
        std::string name;
        std::string transition;
    };

    static const char* const kBackMarker;          // "CWC_BACK"
    static const char* const kIntermediatePrefix;  // "intermediate_"
    static const char* const kDidChangeEvent;      // "event_widget_did_change"
    // Milliseconds of each update given to the load queue.
    static const unsigned kLoadBudgetMs = 5;

    ChangeWidgetController();
    ~ChangeWidgetController() override = default;

    ChangeWidgetController(const ChangeWidgetController&) = delete;
    ChangeWidgetController& operator=(const ChangeWidgetController&) = delete;

    void setDelegate(ChangeWidgetControllerDelegate* delegate) { delegate_ = delegate; }
    ChangeWidgetControllerDelegate* getDelegate() const { return delegate_; }
    void setHistoryEnabled(bool enabled) { historyEnabled_ = enabled; }
    bool isHistoryEnabled() const { return historyEnabled_; }
    State getState() const { return state_; }
    const std::string& getCurrentName() const { return currentName_; }
    const std::string& getPreviousName() const { return previousName_; }
    // Whether changes are queued; any thread.
    bool hasPendingChanges();
    // Whether a transition effector is still running.
    bool isTransitionRunning() const { return !transitions_.empty(); }
    // The lock of the request queue, for owners that test it together with other state.
    Mutex& getLock() { return lock_; }

    // Asks for a change to `name` with the transition class `transition` (may be empty). The
    // widget is acquired at once and queued for loading; nothing is queued when it cannot be
    // acquired or is already current. Any thread.
    void changeWidget(const std::string& name, const std::string& transition);
    // Replaces the current widget at once: no transition, history, delegate call or event;
    // queued requests are dropped. A running transition is ended first (both pages opaque).
    void switchImmediately(const std::string& name);
    // Acquires the widget and queues it for loading; null when there is none.
    Widget* preload(const std::string& name);
    // Drops history entries from the top until one of `names` is on top (or it is empty).
    void popHistoryTo(const std::vector<std::string>& names);
    // Takes history entries off down to the first of `names` (or until it is empty), drops
    // the queued requests and asks for a change to the last name taken off.
    void backTo(const std::vector<std::string>& names, const std::string& transition);
    // History on, no current or previous widget, transition, history, load queue or request;
    // the created names are kept. A running transition is ended first (both pages opaque).
    void reset();
    void clearLoadQueue() { loadQueue_.clear(); }

    // Runs the transition, the state machine and about 5 ms of the load queue. Main thread.
    void update(double& frameTime) override;
    // The outgoing widget (during a change), then the current one.
    void draw();

    // Names visited, top last. Owners edit it directly.
    std::deque<std::string> history;

    const std::vector<Ref<Widget>>& getLoadQueue() const { return loadQueue_; }
    const std::set<std::string>& getCreatedNames() const { return createdNames_; }

protected:
    typedef bool (ChangeWidgetController::*StateHandler)(double frameTime);

    Widget* findWidget(const std::string& name);
    Widget* acquireWidget(const std::string& name);
    void releaseOwnWidget(const std::string& name);
    // Restores queued widgets until the budget (ms, 0: none) is used; true when empty after.
    bool runLoadQueue(unsigned budgetMs);
    bool runStateHandler(double frameTime);
    // Finishes the running transitions at once (pages opaque) and drops them.
    void endTransitions();
    void setState(State next) { state_ = next; }

    bool onIdle(double frameTime);
    bool onRequested(double frameTime);
    bool onDeactivating(double frameTime);
    bool beginChange(double frameTime);
    bool onPriming(double frameTime);
    bool onTransition(double frameTime);
    bool onActivating(double frameTime);
    bool finishChange(double frameTime);

    State state_ = Idle;
    bool historyEnabled_ = true;
    std::string previousName_;
    std::string currentName_;
    std::vector<Ref<Widget>> loadQueue_;  // not owned; taken from the back; deleted ones skipped
    Mutex lock_;
    std::deque<Request> requests_;
    std::set<std::string> createdNames_;
    EffectorGroup transitions_;
    ChangeWidgetControllerDelegate* delegate_ = nullptr;
    std::map<int, StateHandler> stateHandlers_;
};
