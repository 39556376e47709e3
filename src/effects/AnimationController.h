#pragma once
// An invisible widget ("AnimController") that owns one action tree and plays it on its
// parent or on widgets found by path. It starts by itself when prepared ("autoPlay"), on the
// bus events named in "events", on commands sent to its "handler" name, or from code.
//
// States: stopped (0), playing (1), paused (2). play() resets the tree when forced or when
// stopped, then plays unless "start_if" is false (the state then stays as it was); so play
// on a paused controller resumes it, and play with force restarts it. A finished tree
// returns the controller to stopped and stays at its end state until the next play.
//
// Commands "play", "stop", "pause" (a first parameter "force" forces the play). Events, while
// "enabled": a JEvent gives the command in its member "cmd" and the force in "force": true;
// an event without data, or with a text list whose first non-empty text is the command
// ("play" otherwise) and whose remaining texts are the parameters, plays; an event carrying
// any other kind of payload (a page, a number, ...) is ignored. Events are never consumed.
//
// The tree may restart, stop, replace or delete its own controller while it runs (an action
// sending a command or an event to it): a restart or stop asked during the update resets the
// tree once its update returned, so the next frame starts from the beginning; a tree replaced
// or a controller deleted during the update is freed by that update when the tree returns,
// and nothing of the controller is touched after its death.
//
// Paths of the tree are resolved from the controller (".." is its parent, "../name" a
// sibling); actions without a path act on the parent. The controller draws nothing and does
// not update child widgets of its own. Main thread only.
#include <string>
#include <vector>

#include "core/CommandHandler.h"
#include "core/EventListener.h"
#include "gui/AnimationWidget.h"
#include "gui/Widget.h"

class EffectorWidget;

class AnimationController : public AnimationWidget, public CommandHandler, public EventListener {
public:
    enum State { Stopped = 0, Playing = 1, Paused = 2 };

    AnimationController();
    explicit AnimationController(const std::string& name);
    ~AnimationController() override;

    // The widget attributes, then "handler", "autoPlay" (1), "enabled" (1), "start_if",
    // "events" (names separated by ","), and the first child element that loads as an
    // effector widget becomes the action (replacing an earlier one).
    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    // Registers the handler name, binds the tree, plays when autoPlay, subscribes to events.
    void prepare() override;
    // Gives up the handler name (when it is still ours) and the event subscriptions.
    void deactivate() override;
    // With resetOnUnload, resets the tree and stops.
    void unload() override;
    // While playing: updates the tree; stops once it is finished.
    void update(double& delta) override;

    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    bool onEvent(Event* event) override;

    void play(bool force) override;
    void stop() override;
    // "play", "stop" or "pause"; false for any other name.
    bool runCommand(const std::string& name, bool force);

    // Takes over the root of the tree (the previous one is deleted).
    void setAction(EffectorWidget* root);
    EffectorWidget* getAction() const { return action; }
    int getState() const { return state; }
    bool isPlaying() const override { return state == Playing; }

    std::string handlerName;
    EffectorWidget* action = nullptr;   // owned
    bool autoPlay = true;
    int state = Stopped;
    std::vector<std::string> events;
    bool enabled = true;                // false: events are ignored, commands still work
    bool resetOnUnload = true;          // code only: false keeps the state across unloading
    std::string startIf;

private:
    // Resets the tree now, or once the running update returned.
    void resetTree();

    EffectorWidget* updating_ = nullptr;  // the tree whose update is running
    bool resetPending_ = false;
};
