#pragma once
// Pops its target up: a fade from 0 to 1 and a transform scale from 0.5 to 1 run together over
// the popup's duration with its easing (its delay is not passed on). Reversed, it shrinks and
// fades out. Class-factory name "EfxPopup".
//
// The two parts belong to the popup itself rather than to the group that runs them, so they
// stay valid after they finish (a finished popup can still be reversed and reset).
#include <memory>

#include "effects/ActionScale.h"
#include "gui/EffectorGroup.h"
#include "gui/EffectorWidget.h"
#include "gui/EffectorWidgetAlpha.h"

class EffectorWidgetPopup : public EffectorWidget {
public:
    EffectorWidgetPopup();
    ~EffectorWidgetPopup() override;

    // Runs the two parts; the popup's own delay and time are not used. When both parts have
    // ended the popup is finished: the finish hook and the delegate are told once.
    void update(double& delta) override;
    bool isFinished() override { return parts.isFinished(); }
    // The base reset, and both parts restart.
    void reset() override;
    // Stores the target and, with a widget, hands it with the duration and easing to both parts.
    void setTarget(Widget* widget) override;
    // As EffectorWidget::bind; a fallback target is handed to the parts as well.
    Widget* bind(Widget* root, Widget* fallback) override;
    void reverse() override;

    EffectorGroup parts;
    EffectorWidgetAlpha* fade = nullptr;
    ActionScale* grow = nullptr;

private:
    std::unique_ptr<EffectorWidgetAlpha> fadeOwned_;
    std::unique_ptr<ActionScale> growOwned_;
    Widget* setUpFor_ = nullptr;
};
