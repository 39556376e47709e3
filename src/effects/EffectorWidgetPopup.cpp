/*
 * Lets a fade and a scale run side by side in a group and takes its end from them. setTarget
 * copies the popup's duration and easing into both parts, so later changes to these do not reach
 * them. reset lists the parts again for another run.
 */
#include "effects/EffectorWidgetPopup.h"

EffectorWidgetPopup::EffectorWidgetPopup()
    : fadeOwned_(new EffectorWidgetAlpha()),
      growOwned_(new ActionScale(ofPoint(0.5f, 0.5f, 0.5f), ofPoint(1, 1, 1))) {
    fade = fadeOwned_.get();
    grow = growOwned_.get();
    fade->from = 0;
    fade->to = 1;
    parts.add(fade, false);
    parts.add(grow, false);
}

// parts is destroyed after the two owning pointers, so its entries are dropped while the effectors
// still exist.
EffectorWidgetPopup::~EffectorWidgetPopup() { parts.clear(); }

void EffectorWidgetPopup::update(double& delta) {
    if (finished) return;
    parts.update(delta);
    // the parts decide the end; the popup then finishes like any other effector
    if (parts.isFinished()) {
        // Set before the hooks run, so a reset made by one of them is not undone.
        finished = true;
        notifyFinished();
    }
}

void EffectorWidgetPopup::reset() {
    EffectorWidget::reset();
    // Cleared first so that a part still listed is not added twice.
    parts.clear();
    fade->reset();
    grow->reset();
    parts.add(fade, false);
    parts.add(grow, false);
}

void EffectorWidgetPopup::setTarget(Widget* widget) {
    EffectorWidget::setTarget(widget);
    setUpFor_ = widget;
    if (!widget) return;
    fade->setTarget(widget);
    fade->duration = duration;
    fade->easing = easing;
    grow->setTarget(widget);
    grow->duration = duration;
    grow->easing = easing;
}

Widget* EffectorWidgetPopup::bind(Widget* root, Widget* fallback) {
    Widget* result = EffectorWidget::bind(root, fallback);
    if (result && result != setUpFor_) setTarget(result);
    return result;
}

void EffectorWidgetPopup::reverse() {
    fade->reverse();
    grow->reverse();
}
