// Pointer and key routing through the widget tree. Every operation receives its point in the
// space of the widget's parent; the widget converts it with the inverse of its transform,
// tests it strictly against its bounds and offers it to its visible children from the top
// (last in the list) down. The first child that accepts a touch captures it: moves, the
// release and a cancel then go to that child alone, without an inside test.
#include <algorithm>
#include <cmath>

#include "gui/GuiServices.h"
#include "gui/Widget.h"

namespace {

// Offers an event to the visible children from the last to the first until one accepts it.
// Works on a snapshot, so a child may leave the list while it is asked; children no longer in
// the list are skipped. An offer may delete the asking widget (`self`): the walk then stops.
struct Offered {
    bool taken = false;        // a child accepted
    Widget* child = nullptr;   // that child while it lives
};

template <class Offer>
Offered offerTopDown(const Watch& self, const Widget::ChildList& children, Offer offer) {
    Offered result;
    Widget::ChildList snapshot = children;
    for (Widget::ChildList::reverse_iterator it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        Widget* child = *it;
        if (std::find(children.begin(), children.end(), child) == children.end()) continue;
        if (!child->isVisible()) continue;
        const Watch kid = child->watch();
        const bool taken = offer(child);
        if (taken) {
            result.taken = true;
            if (kid && self) result.child = child;
            return result;
        }
        if (!self) return result;
    }
    return result;
}

}  // namespace

ofPoint Widget::toLocal(const ofPoint& point) {
    return WidgetTransform::apply(WidgetTransform::inverse(transform_.getMatrix()), point);
}

bool Widget::isInside(const ofPoint& local) const {
    ofRectangle r = getBounds();
    // comparisons with NaN (a singular transform) are false, so such points are outside
    return r.x < local.x && local.x < r.x + r.width && r.y < local.y && local.y < r.y + r.height;
}

bool Widget::touchDown(const ofPoint& point) {
    const CallScope scope;
    captured_ = nullptr;
    ofPoint local = toLocal(point);
    if (!isInside(local)) return false;
    const Watch self = watch();
    Offered offered = offerTopDown(self, children_, [&](Widget* child) { return child->touchDown(local); });
    if (!self) return true;  // what took the touch removed this widget
    captured_ = offered.child;
    return offered.taken;
}

void Widget::touchMoved(const ofPoint& point) {
    const CallScope scope;
    if (captured_) captured_->touchMoved(toLocal(point));
}

void Widget::touchUp(const ofPoint& point) {
    const CallScope scope;
    touchUpHandled_ = false;
    if (captured_) {
        Widget* child = captured_;
        captured_ = nullptr;
        // the release may click, and the click may delete this widget or its page
        const Watch self = watch();
        child->touchUp(toLocal(point));
        if (!self) return;
        touchUpHandled_ = true;
    }
    captured_ = nullptr;
}

bool Widget::mouseMoved(const ofPoint& point) {
    const CallScope scope;
    ofPoint local = toLocal(point);
    if (!isInside(local)) return false;
    return offerTopDown(watch(), children_, [&](Widget* child) { return child->mouseMoved(local); }).taken;
}

bool Widget::mouseScrolled(const ofPoint& amounts) {
    const CallScope scope;
    ofPoint pointer = GuiServices::get().lastTouch();
    ofPoint local = WidgetTransform::apply(WidgetTransform::inverse(globalTransform(this)), pointer);
    if (!isInside(local)) return false;
    return offerTopDown(watch(), children_, [&](Widget* child) { return child->mouseScrolled(amounts); }).taken;
}

void Widget::touchCancelled(const ofPoint& point) {
    const CallScope scope;
    if (captured_) {
        Widget* child = captured_;
        captured_ = nullptr;
        child->touchCancelled(toLocal(point));
    }
}

void Widget::cancelTouches() {
    const CallScope scope;
    const Watch self = watch();
    const ChildList copy = children_;
    const std::uint64_t edits = childEdits_;
    for (Widget* child : copy) {
        if (stillChild(child, edits)) child->cancelTouches();
        if (!self) return;
    }
}

bool Widget::touchesBegan(const TouchMap& touches) {
    const CallScope scope;
    if (!parent_) cancelTouches();
    captured_ = nullptr;
    TouchMap local;
    for (const TouchMap::value_type& touch : touches) {
        ofPoint p = toLocal(touch.second);
        if (!isInside(p)) return false;
        local[touch.first] = p;
    }
    const Watch self = watch();
    Offered offered = offerTopDown(self, children_, [&](Widget* child) { return child->touchesBegan(local); });
    if (!self) return true;
    captured_ = offered.child;
    return offered.taken;
}

namespace {

Widget::TouchMap convertTouches(const Widget::TouchMap& touches, const WidgetMatrix& inverse) {
    Widget::TouchMap local;
    for (const Widget::TouchMap::value_type& touch : touches)
        local[touch.first] = WidgetTransform::apply(inverse, touch.second);
    return local;
}

}  // namespace

void Widget::touchesMoved(const TouchMap& touches) {
    const CallScope scope;
    if (captured_)
        captured_->touchesMoved(convertTouches(touches, WidgetTransform::inverse(transform_.getMatrix())));
}

void Widget::touchesEnded(const TouchMap& touches) {
    const CallScope scope;
    touchUpHandled_ = false;
    if (captured_) {
        Widget* child = captured_;
        captured_ = nullptr;
        const Watch self = watch();
        child->touchesEnded(convertTouches(touches, WidgetTransform::inverse(transform_.getMatrix())));
        if (!self) return;
        touchUpHandled_ = true;
    }
    captured_ = nullptr;
}

void Widget::touchesCancelled(const TouchMap& touches) {
    const CallScope scope;
    if (captured_) {
        Widget* child = captured_;
        captured_ = nullptr;
        child->touchesCancelled(convertTouches(touches, WidgetTransform::inverse(transform_.getMatrix())));
    }
}

void Widget::keyPressed(int key) {
    const CallScope scope;
    const Watch self = watch();
    const ChildList copy = children_;
    const std::uint64_t edits = childEdits_;
    for (Widget* child : copy) {
        if (stillChild(child, edits)) child->keyPressed(key);
        if (!self) return;
    }
}

void Widget::keyReleased(int key) {
    const CallScope scope;
    const Watch self = watch();
    const ChildList copy = children_;
    const std::uint64_t edits = childEdits_;
    for (Widget* child : copy) {
        if (stillChild(child, edits)) child->keyReleased(key);
        if (!self) return;
    }
}
