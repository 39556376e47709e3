/*
 * Moves a widget between two points that are settled late: the first apply after creation or reset
 * resolves the mode against the widget's position, then the position is interpolated. In the edge
 * moves, setTarget takes both ends from the frame and placeStart shifts the start on one axis.
 * Their target must therefore be at its resting place when it is set.
 */
#include "effects/EffectorWidgetMove.h"

#include <utility>

#include "effects/FromToMode.h"
#include "graphics/ScreenScale.h"
#include "gui/Widget.h"
#include "utils/StringUtils.h"
#include "utils/XmlUtils.h"

EffectorWidgetMove* EffectorWidgetMove::createMoveTo(Widget* widget, const ofPoint& point,
                                                     float delaySeconds, float durationSeconds,
                                                     EasingFunction easing) {
    EffectorWidgetMove* move = new EffectorWidgetMove();
    move->setTarget(widget);
    move->delay = delaySeconds * 1000.0f;
    move->duration = durationSeconds * 1000.0f;
    // The mode stays "ft", so the start is fixed here; a widget moved during the delay jumps back
    // to it.
    if (widget) move->from = widget->getPosition();
    move->to = point;
    if (easing) move->easing = easing;
    return move;
}

EffectorWidgetMove* EffectorWidgetMove::createMoveBy(EasingFunction easing, Widget* widget,
                                                     float delaySeconds, float durationSeconds,
                                                     const ofPoint& offset) {
    const ofPoint start = widget ? widget->getPosition() : ofPoint(0, 0, 0);
    return createMoveTo(widget, start + offset, delaySeconds, durationSeconds, easing);
}

void EffectorWidgetMove::resolveMode() {
    resolvePending = false;
    if (!target) return;
    // With mode "to" and to (0, 50), a widget at (10, 20) gets from (10, 20) and to (10, 70); a
    // replay from there ends at (10, 120).
    resolveFromToMode(mode, target->getPosition(), from, to, offset_, offsetKept_);
}

void EffectorWidgetMove::apply(float eased) {
    if (resolvePending) resolveMode();
    if (target) target->setPosition(from + (to - from) * eased);
    // Time decides the end rather than eased, since an easing may pass 1 on the way.
    if (timeSinceStart() >= duration) {
        if (target) target->setPosition(to);
        finished = true;
    }
}

void EffectorWidgetMove::reset() {
    EffectorWidget::reset();
    resolvePending = true;
}

void EffectorWidgetMove::reverse() { std::swap(from, to); }

bool EffectorWidgetMove::load(TiXmlElement* element) {
    EffectorWidget::load(element);
    from = getXmlAttributePointXY(element, "from", ofPoint(0, 0, 0));
    to = getXmlAttributePointXY(element, "to", ofPoint(0, 0, 0));
    mode = toLower(getXmlAttribute(element, "mode", "ft"));
    // A newly loaded to holds a new offset, so the kept one must not be used.
    offsetKept_ = false;
    return true;
}

void EffectorWidgetMoveFromEdge::setTarget(Widget* widget) {
    EffectorWidgetMove::setTarget(widget);
    setUpFor_ = widget;
    if (!widget) return;
    const ofRectangle frame = widget->getFrame();
    from = to = ofPoint(frame.x, frame.y, 0);
    const ScreenScale& screen = ScreenScale::instance();
    ofRectangle window = screen.toLogicalRect(ofRectangle(
        0, 0, static_cast<float>(screen.windowWidth), static_cast<float>(screen.windowHeight)));
    if (Widget* parent = widget->getParent()) {
        // Positions are relative to the parent: under one at x 50, the screen's left edge lies at
        // -50.
        const ofPoint corner = Widget::convertPoint(ofPoint(window.x, window.y, 0), nullptr, parent);
        window.x = corner.x;
        window.y = corner.y;
    }
    placeStart(window, frame);
}

Widget* EffectorWidgetMoveFromEdge::bind(Widget* root, Widget* fallback) {
    Widget* result = EffectorWidgetMove::bind(root, fallback);
    // A widget already set up is skipped, as doing it again in mid-move would take its current
    // place as the end.
    if (result && result != setUpFor_) setTarget(result);
    return result;
}

void EffectorWidgetMoveLeft::placeStart(const ofRectangle& screen, const ofRectangle& frame) {
    from.x = screen.x - frame.width;
}

void EffectorWidgetMoveTop::placeStart(const ofRectangle& screen, const ofRectangle& frame) {
    from.y = screen.y - frame.height;
}

void EffectorWidgetMoveBottom::placeStart(const ofRectangle& screen, const ofRectangle& frame) {
    from.y = screen.y + screen.height;
}
