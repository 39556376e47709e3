#pragma once
// The small effect builders the two grids of the landscape play field (the element grid and
// the closed-groups grid) make their open, close and reveal animations from. Each answers a
// new effector aimed at the target; the caller hands it to a chain or group that owns it.
#include <string>

#include "ofTypes.h"

class Effector;
class Widget;

namespace landscape_fx {

// The centre of the rectangle as a rectangle of no size.
ofRectangle centrePoint(const ofRectangle& r);
// The target's frame from one rectangle to the other.
Effector* rectangle(Widget* target, const ofRectangle& from, const ofRectangle& to, double durationMs);
Effector* alpha(Widget* target, float from, float to, double durationMs);
// Shows or hides the target after the delay.
Effector* visible(Widget* target, bool show, double delayMs);
// From a scale to the target's current one (toCurrent) or from the current one to a scale.
Effector* scale(Widget* target, float value, bool toCurrent, double durationMs);
// The scale the widget's XML gave it (1 for a widget made without XML).
ofPoint designScale(const Widget* target);
// From a scale to the target's design scale (the one its XML gave; 1 without XML), whatever
// scale an earlier animation left it at.
Effector* scaleToDesign(Widget* target, float value, double durationMs);
// Posts the named event after the delay.
Effector* sendEvent(Widget* target, const std::string& name, double delayMs);
// Plays the named sound of the application's sound table when sounds are on.
void playSound(const std::string& name);

}  // namespace landscape_fx
