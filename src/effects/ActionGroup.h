#pragma once
// Containers of actions.
//
// ActionGroup ("ActionGroup") runs its children together: every update passes the same
// frame time to each child in order, finished or not, and the group is finished when every
// child is (at once without children). The group's own delay does not hold its children
// back.
//
// ActionChain ("ActionChain") runs them one after another: only the child at `current`
// receives time, and when it finishes the next one starts with the following frame's time.
//
// Both own their children, load them from their child elements (each tag a class-factory
// name of an effector widget) and hand target, binding, reset and finish on to them. A
// child without a "path" acts on the container's target.
#include <vector>

#include "effects/Action.h"

class ActionGroup : public Action {
public:
    ActionGroup() = default;
    ~ActionGroup() override;
    ActionGroup(const ActionGroup&) = delete;
    ActionGroup& operator=(const ActionGroup&) = delete;

    // Its own timing, then every child.
    void update(double& delta) override;
    void apply(float eased) override;
    bool isFinished() override;
    void reset() override;
    void finish() override;
    void setTarget(Widget* widget) override;
    // Binds itself, then every child with the same root and with its own target (or, when it
    // has none, the fallback) as the child's fallback. Answers its own target.
    Widget* bind(Widget* root, Widget* fallback) override;
    // The effector attributes, then the children (the current ones are deleted first).
    bool load(TiXmlElement* element) override;

    // Deletes the current children and takes over the given ones.
    virtual void setChildren(const std::vector<EffectorWidget*>& list);
    virtual void updateChildren(double& delta);

    std::vector<EffectorWidget*> children;   // owned

protected:
    void deleteChildren();
};

class ActionChain : public ActionGroup {
public:
    // Nothing once finished; otherwise the current child only, moving on when it finishes.
    void updateChildren(double& delta) override;
    bool isFinished() override;
    void reset() override;
    void finish() override;
    bool load(TiXmlElement* element) override;
    void setChildren(const std::vector<EffectorWidget*>& list) override;

    unsigned current = 0;   // index of the running child
};

// Creates the effector widget named by the element's tag through the class factory and
// loads it; null when the tag names no effector widget or its load fails.
EffectorWidget* createActionFromXml(TiXmlElement* element);
