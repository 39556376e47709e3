#pragma once
// Actions: the small XML-configured effector widgets that animation controllers run.
//
// Action is their common base. ActionTarget<T> keeps, next to the target, the target viewed
// as a T (a widget, an image widget, a colour interface; null when the widget is not one, and
// once the widget was deleted).
#include "gui/EffectorWidget.h"
#include "gui/Widget.h"

class Action : public EffectorWidget {
public:
    Action() = default;
    explicit Action(double durationMs) : EffectorWidget(durationMs) {}
};

template <class T>
class ActionTarget : public Action {
public:
    ActionTarget() = default;
    explicit ActionTarget(double durationMs) : Action(durationMs) {}

    void setTarget(Widget* widget) override {
        target = widget;
        typedTarget = view(widget);
    }
    Widget* bind(Widget* root, Widget* fallback) override {
        Widget* result = EffectorWidget::bind(root, fallback);
        typedTarget = view(result);
        return result;
    }

    Ref<T> typedTarget;

private:
    static Ref<T> view(Widget* widget) { return Ref<T>(dynamic_cast<T*>(widget), widget ? widget->watch() : Watch()); }
};
