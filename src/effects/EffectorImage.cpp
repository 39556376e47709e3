/*
 * Changes a widget a little on each update, in two ways. The speed effectors add a step for the
 * frame's time to the current value, so changes made elsewhere are kept. The sine effectors
 * compute the value anew from the time since the start and overwrite such changes.
 */
#include "effects/EffectorImage.h"

#include <cmath>

#include "gui/Widget.h"
#include "gui/WidgetLookup.h"

namespace {
const double kPi = 3.141592653589793;

void setRotation(Widget* widget, float degrees) {
    if (widget->transform().getRotation() != degrees) widget->setRotation(degrees);
}
}  // namespace

void EffectorImageRotateSpeed::update(double& delta) {
    if (!target) return;
    const float step = normalizeAngle(delta / 1000.0 * speed);
    setRotation(target, normalizeAngle(target->transform().getRotation() + step));
}

void EffectorImageRotateSin::update(double& delta) {
    Effector::update(delta);
    // The clock has already advanced, so a widget shown again picks up the swing at the current
    // phase.
    if (!target || !target->isVisible()) return;
    if (pivot.x >= 0 && pivot.y >= 0) target->transform().setPivot(pivot);
    if (!baseRotation) baseRotation.reset(new float(target->transform().getRotation()));
    const double s = timeSinceStart() / 1000.0;
    const float swing = normalizeAngle(std::sin(speed * kPi * s) * amp);
    setRotation(target, normalizeAngle(*baseRotation + swing));
}

void EffectorImageMoveSpeed::update(double& delta) {
    if (!target) return;
    const ofRectangle frame = target->getFrame();
    const float seconds = static_cast<float>(delta / 1000.0);
    target->setPosition(ofPoint(frame.x + velocity.x * seconds, frame.y + velocity.y * seconds, 0));
}

EffectorImageScaleSpeed::EffectorImageScaleSpeed(Widget* imageWidget, float growth)
    : target(imageWidget), rate(0) {
    const float width = imageWidget ? imageWidget->getFrame().width : 0;
    // Growth 20 on a width of 100 gives 0.2 scale per second; the width is read only here.
    if (width > 0) rate = growth / width;
}

void EffectorImageScaleSpeed::update(double& delta) {
    if (!target) return;
    target->setScale(target->transform().getScale().x + rate * static_cast<float>(delta / 1000.0));
}

void EffectorImageScaleSin::update(double& delta) {
    Effector::update(delta);
    if (!target) return;
    const double s = timeSinceStart() / 1000.0;
    // Swings about 1, not about the widget's earlier scale: amp 0.1 gives 0.9 to 1.1.
    target->setScale(1.0f + amp * static_cast<float>(std::sin(speed * kPi * s)));
}
