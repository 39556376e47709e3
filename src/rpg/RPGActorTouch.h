#pragma once
// What the actors share for taps: a point of the actor's parent's space in the space of one
// of the actor's descendants (translations only, as the widget tree converts points), and a
// box test.
#include "ofTypes.h"

class Widget;

namespace rpg {

ofPoint actorPointIn(const ofPoint& point, const Widget* actor, const Widget* descendant);
// Whether the point lies in the box (its edges included).
bool actorBoxHolds(const ofRectangle& box, const ofPoint& point);

}  // namespace rpg
