/*
 * Turns eased progress into a point on the curve and moves the target there. The spline is a cache
 * of the points: load drops it, and code that changes the points after the first apply must reset
 * it too, or the old curve stays in use.
 */
#include "effects/ActionMoveSpline.h"

#include <tinyxml.h>

#include "gui/Widget.h"
#include "utils/XmlUtils.h"

void ActionMoveSpline::apply(float eased) {
    if (!spline) {
        spline.reset(new Spline2D());
        for (const ofPoint& p : points) spline->push_back(p);
    }
    const ofPoint p = spline->sampleAt(eased);
    if (target) {
        if (centred != 0) {
            const ofRectangle frame = target->getFrame();
            // For a frame 40 wide and 20 high, the curve point (100, 50) gives the position (80,
            // 40).
            target->setPosition(p.x - frame.width / 2, p.y - frame.height / 2);
        } else {
            target->setPosition(p);
        }
    }
    // Progress decides here and not time, so an easing that reaches 1 early finishes the move at
    // that moment.
    if (eased >= 1.0f) finished = true;
}

bool ActionMoveSpline::load(TiXmlElement* element) {
    Action::load(element);
    if (element && element->Attribute("center")) centred = getXmlAttributeInt(element, "center", 0);
    points.clear();
    spline.reset();
    if (!element) return true;
    for (TiXmlElement* point = element->FirstChildElement("Point"); point;
         point = point->NextSiblingElement("Point")) {
        points.push_back(getXmlAttributePointXY(point, "coor", ofPoint(0, 0, 0)));
    }
    return true;
}
