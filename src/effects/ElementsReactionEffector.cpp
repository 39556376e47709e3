/*
 * Moves two widgets along two separately built curves that end at the same point. The constructor
 * builds both curves, apply samples them with one shared progress value, and draw paints the
 * widgets wherever the last step put them.
 */
#include "effects/ElementsReactionEffector.h"

#include <algorithm>

#include "gui/Widget.h"
#include "ofUtils.h"

ElementsReactionEffector::ElementsReactionEffector(const ofRectangle& target, double durationMs, Widget* firstWidget,
                                                   Widget* secondWidget)
    : Effector(durationMs), first_(firstWidget), second_(secondWidget) {
    // The first path takes its random draws before the second, so swapping these calls changes
    // both paths for a given random sequence.
    buildPath(firstPath_, target, firstWidget);
    buildPath(secondPath_, target, secondWidget);
}

void ElementsReactionEffector::buildPath(Spline2D& path, const ofRectangle& target, Widget* widget) {
    // without a widget the path still starts somewhere (the origin) and takes its two draws
    const ofRectangle rect = widget ? widget->getFrame() : ofRectangle();
    path.push_back(ofPoint(rect.x + rect.width / 2, rect.y + rect.height / 2, 0));
    // Drawn in two statements to fix the order, x before y; as arguments of one call their order
    // would be unspecified.
    const float r1 = ofRandom(0, target.width);
    const float r2 = ofRandom(0, target.height);
    path.push_back(ofPoint(target.x + r1, target.y + r2, 0));
    path.push_back(ofPoint(target.x + target.width * 0.5f, target.y + target.height * 0.5f, 0));
}

void ElementsReactionEffector::apply(float eased) {
    // Only the upper end is capped: an overshoot such as 1.1 becomes 0.9999, while a value below 0
    // passes through.
    const float at = std::min(eased, kMaxPathProgress);
    if (Widget* widget = first_.get()) widget->setPosition(firstPath_.sampleAt(at));
    if (Widget* widget = second_.get()) widget->setPosition(secondPath_.sampleAt(at));
    if (timeSinceStart() >= duration) finished = true;
}

void ElementsReactionEffector::draw() {
    if (Widget* widget = first_.get()) widget->drawSelf();
    if (Widget* widget = second_.get()) widget->drawSelf();
}
