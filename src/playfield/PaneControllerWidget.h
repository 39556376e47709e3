#pragma once
// Shows one of its children at a time (tag "PaneController"): the children built from XML are
// its panes, found by name. Panes change through an embedded ChangeWidgetController, with the
// same queued, animated steps that switch whole pages, on a command ("change" with the pane
// name and an optional transition, sent to the XML "handler"), on the event named by the XML
// "events" (a JSON payload's "page" member, or a text list: pane name, transition), or by a
// direct call to switchTo.
//
// Only the pane on show (and the outgoing one during a change) is in the widget tree; the
// others wait detached and stay owned by this widget, which deletes them when it goes. The
// panes are drawn and updated only through the controller, once per frame. While a change is
// queued or running further requests are dropped and touches refused.
//
// A pane whose property "toggle" holds a number other than 0 closes again (the previous pane
// returns) when it is chosen while shown. Asking for "hints" posts "event_open_hint_dialog"
// (sender: this widget) unless "hints" is already shown. A pane controller is a region of its
// page for tutorial tips (TipRegion). Main thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ChangeWidgetController.h"
#include "core/CommandHandler.h"
#include "core/EventListener.h"
#include "core/Lifetime.h"
#include "gui/TipRegion.h"
#include "gui/Widget.h"

class PaneControllerWidget;

// Told before every pane change (the owner may adjust itself to the new pane).
class PaneControllerWidgetDelegate {
public:
    virtual void paneWillChange(PaneControllerWidget* controller, const std::string& pane) = 0;

protected:
    ~PaneControllerWidgetDelegate() = default;
};

class PaneControllerWidget : public Widget,
                             public ChangeWidgetControllerDelegate,
                             public EventListener,
                             public CommandHandler,
                             public TipRegion {
public:
    static const char* const kHintsPane;       // "hints"
    static const char* const kHintPane;        // "hint1": chosen again, shown afresh at once
    static const char* const kBackName;        // "back"
    static const char* const kOpenHintEvent;   // "event_open_hint_dialog"
    static const char* const kToggleProperty;  // "toggle"

    PaneControllerWidget();
    ~PaneControllerWidget() override;

    // --- Widget ------------------------------------------------------------------------
    // The widget's own attributes, then "events" and "handler"; the default pane is cleared.
    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    // Takes the children as panes (the first is the default), detaches all but the one on
    // show, prepares, asks for the default pane when none is shown yet, then subscribes to
    // the event and registers the handler.
    void prepare() override;
    // Leaves the bus and the handler registry, unloads, then puts every pane back as a child.
    void unload() override;
    // Its own children except the panes, then the controller (which updates the panes).
    void update(double& elapsed) override;
    // The panes through the controller: the outgoing one during a change, then the current.
    void draw() override;
    // Refused while busy.
    bool touchDown(const ofPoint& point) override;

    // --- ChangeWidgetControllerDelegate ------------------------------------------------
    void widgetWillChange(ChangeWidgetController* controller, const std::string& name) override;
    void widgetDidChange(ChangeWidgetController* controller, const std::string& name) override;
    Widget* findWidget(ChangeWidgetController* controller, const std::string& name) override;
    // Panes are never created: the same as findWidget.
    Widget* createWidget(ChangeWidgetController* controller, const std::string& name) override;
    int releaseWidget(ChangeWidgetController* controller, const std::string& name) override;

    // --- EventListener, CommandHandler -------------------------------------------------
    // The event named by "events": switches; never consumed.
    bool onEvent(Event* event) override;
    // "change" with at least one parameter (pane, optional transition): switches, true.
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;

    // --- panes -------------------------------------------------------------------------
    // Asks for the pane `name` with the transition class `transition` (empty: none); dropped
    // while busy. "back" returns to the previous pane.
    void switchTo(const std::string& name, const std::string& transition);
    // A change is queued or running.
    bool isBusy();
    const std::string& getCurrentPane() const { return currentPane_; }
    // The pane "back" returns to; empty when there is none.
    std::string previousPane() const;
    const std::string& getDefaultPane() const { return defaultPane_; }
    // The pane of that name (attached or waiting), or null.
    Widget* getPane(const std::string& name) const;
    ChangeWidgetController& getController() { return *controller_; }

    void setDelegate(PaneControllerWidgetDelegate* delegate) { delegate_ = delegate; }
    PaneControllerWidgetDelegate* getDelegate() const { return delegate_; }
    const std::string& getEventName() const { return events_; }
    const std::string& getHandlerName() const { return handler_; }

private:
    // The controller can go back to an earlier pane.
    bool hasBackHistory() const;
    // Deletes the owned panes that wait outside the tree.
    void deleteDetachedPanes();

    std::map<std::string, Ref<Widget>> panes_;
    std::string currentPane_;
    Ref<Widget> outgoing_;
    // shared so that an update running when this widget is deleted can finish safely
    std::shared_ptr<ChangeWidgetController> controller_;
    std::string defaultPane_;
    std::string events_;
    std::string handler_;
    PaneControllerWidgetDelegate* delegate_ = nullptr;
    bool listening_ = false;
};
