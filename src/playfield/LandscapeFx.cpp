/*
 * Builds single effectors with target, values and times filled in, and starts none of them. What
 * comes back is a bare heap object, so a caller that hands it to no owner leaks it. Gradual
 * effects take a duration and instant ones a delay, both in milliseconds.
 */
#include "playfield/LandscapeFx.h"

#include "app/Application.h"
#include "app/SoundTable.h"
#include "effects/ActionScale.h"
#include "effects/ActionSendEvent.h"
#include "gui/EffectorWidgetAlpha.h"
#include "effects/EffectorWidgetRectangle.h"
#include "effects/EffectorWidgetSetVisible.h"

namespace landscape_fx {

ofRectangle centrePoint(const ofRectangle& r) {
    // A rectangle at (10, 20) of 100 by 40 gives (60, 40) with no size, the point from which a
    // frame can grow.
    return ofRectangle(r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0, 0);
}

Effector* rectangle(Widget* target, const ofRectangle& from, const ofRectangle& to, double durationMs) {
    auto* e = new EffectorWidgetRectangle();
    e->setTarget(target);
    e->from = from;
    e->to = to;
    e->duration = durationMs;
    return e;
}

Effector* alpha(Widget* target, float from, float to, double durationMs) {
    auto* e = new EffectorWidgetAlpha();
    e->setTarget(target);
    e->from = from;
    e->to = to;
    e->duration = durationMs;
    return e;
}

Effector* visible(Widget* target, bool show, double delayMs) {
    auto* e = new EffectorWidgetSetVisible(show);
    e->setTarget(target);
    e->delay = delayMs;
    return e;
}

// From a scale to the target's current one (toCurrent) or from the current one to a scale.
Effector* scale(Widget* target, float value, bool toCurrent, double durationMs) {
    // Both ends get the value because the mode decides which one counts: "f" uses it as the start,
    // "t" as the end.
    auto* e = new ActionScale(ofPoint(value, value, 0), ofPoint(value, value, 0));
    e->mode = toCurrent ? "f" : "t";
    e->setTarget(target);
    e->duration = durationMs;
    return e;
}

ofPoint designScale(const Widget* target) {
    const ofPoint design = target ? target->getXmlScale() : ofPoint(0, 0, 0);
    // Only a zero on both axes counts as no design scale; (0, 2) is returned as it stands.
    return design.x == 0 && design.y == 0 ? ofPoint(1, 1, 0) : design;
}

Effector* scaleToDesign(Widget* target, float value, double durationMs) {
    const ofPoint design = designScale(target);
    auto* e = new ActionScale(ofPoint(value, value, 0), ofPoint(design.x, design.y, 0));
    // With "ft" both given ends count, so the target's present scale plays no part.
    e->mode = "ft";
    e->setTarget(target);
    e->duration = durationMs;
    return e;
}

Effector* sendEvent(Widget* target, const std::string& name, double delayMs) {
    auto* e = new ActionSendEvent();
    e->setTarget(target);
    e->eventName = name;
    e->delay = delayMs;
    return e;
}

void playSound(const std::string& name) {
    Application* app = Application::instance();
    if (app && app->getSoundTable()) app->getSoundTable()->playIfEnabled(name);
}

}  // namespace landscape_fx
