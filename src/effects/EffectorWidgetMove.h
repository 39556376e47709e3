#pragma once
// Moves its target's position from `from` to `to` along the eased progress and ends at `to`.
// Class-factory name "EfxMove"; made in code it runs 250 ms.
//
// The mode letters say which ends come from the target at the first apply (and again after a
// reset), each searched anywhere in the mode: no "f" -> from = the current position; no "t"
// -> to = the current position; "o" -> to is an offset from from (the same offset on every
// replay); "x" -> the move runs along x
// only (both y values become the current y); "y" -> along y only. The default "ft" moves
// between the two given points, "t" from where the widget is to a point, "to" by an offset.
//
// EffectorWidgetMoveLeft ("move_left"), EffectorWidgetMoveTop (code only) and
// EffectorWidgetMoveBottom ("move_up") bring a widget in from beyond the left, top or bottom
// edge of the screen to where it is: they set up `from` and `to` when given their target.
#include <string>

#include "gui/EffectorWidget.h"
#include "ofTypes.h"

class EffectorWidgetMove : public EffectorWidget {
public:
    EffectorWidgetMove() : EffectorWidget(250) {}

    // A move of widget from where it is to point; the easing is kept when none is given. The
    // caller owns the result.
    static EffectorWidgetMove* createMoveTo(Widget* widget, const ofPoint& point, float delaySeconds,
                                            float durationSeconds, EasingFunction easing = nullptr);
    // A move of widget by offset from where it is.
    static EffectorWidgetMove* createMoveBy(EasingFunction easing, Widget* widget, float delaySeconds,
                                            float durationSeconds, const ofPoint& offset);

    void apply(float eased) override;
    void reset() override;
    void reverse() override;
    // "from_x", "from_y", "to_x", "to_y" (0), "mode" (lower-cased, "ft").
    bool load(TiXmlElement* element) override;

    // Takes the missing ends from the target as the mode says.
    void resolveMode();

    ofPoint from{0, 0, 0};
    ofPoint to{0, 0, 0};
    std::string mode = "ft";
    bool resolvePending = true;

private:
    // With "o" the offset given in `to`, kept from the first resolution so that a replay
    // moves by the same offset again rather than by the end reached last time.
    ofPoint offset_{0, 0, 0};
    bool offsetKept_ = false;
};

// Base of the three moves that enter from beyond a screen edge.
class EffectorWidgetMoveFromEdge : public EffectorWidgetMove {
public:
    // Stores the target and, with a widget, sets from and to to its frame position and then
    // moves from beyond the edge.
    void setTarget(Widget* widget) override;
    // As EffectorWidget::bind; a fallback target is set up as well.
    Widget* bind(Widget* root, Widget* fallback) override;

protected:
    // screen: the window in logical units, its top-left corner in the parent's space.
    virtual void placeStart(const ofRectangle& screen, const ofRectangle& frame) = 0;

private:
    Widget* setUpFor_ = nullptr;
};

class EffectorWidgetMoveLeft : public EffectorWidgetMoveFromEdge {
protected:
    void placeStart(const ofRectangle& screen, const ofRectangle& frame) override;
};

class EffectorWidgetMoveTop : public EffectorWidgetMoveFromEdge {
protected:
    void placeStart(const ofRectangle& screen, const ofRectangle& frame) override;
};

class EffectorWidgetMoveBottom : public EffectorWidgetMoveFromEdge {
protected:
    void placeStart(const ofRectangle& screen, const ofRectangle& frame) override;
};
