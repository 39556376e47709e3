#pragma once
// An effector that acts on one widget, its target. The target is given in code (setTarget)
// or found when the effector is bound to a widget tree through its XML "path" (bind). Every
// XML-configured effector and action derives from it.
//
// Unless a subclass says otherwise it finishes on time: once the time since its start
// reaches the duration it sets its end value (when it has a target) and is finished. Without
// a target nothing on screen changes, and the effector still finishes by its rule. The target
// is held through its liveness token: a target deleted while the effector runs (by a command
// or an event of the same tree) reads as no target.
#include <string>

#include "core/Lifetime.h"
#include "gui/Effector.h"

class Widget;

class EffectorWidget : public Effector {
public:
    EffectorWidget() = default;
    explicit EffectorWidget(double durationMs) : Effector(durationMs) {}

    virtual void setTarget(Widget* widget);
    // Swaps the start and end values; nothing in the base.
    virtual void reverse() {}
    // With a root and a path, the widget the path leads to from root (even null) is given to
    // setTarget. When no target results, fallback becomes the target (setTarget is not
    // called for it). Answers the target.
    virtual Widget* bind(Widget* root, Widget* fallback);

    // The effector attributes, then "path".
    bool load(TiXmlElement* element) override;

    Ref<Widget> target;         // not owned; null once the widget was deleted
    std::string path;           // "/"-separated, below the root given to bind
};

// createEffectorWidget(name): a new effector of the class registered under name through the
// class factory; null for an unknown name or a class that is not an EffectorWidget.
IM_TYPED_CREATE(EffectorWidget, createEffectorWidget)
