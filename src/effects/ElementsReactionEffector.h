#pragma once
// Flies two widgets (normally the two element pictures of a reaction) along curved paths
// into a target rectangle, where they meet at its centre. Each path is a smooth curve through
// three points: the centre of its widget's frame when the effector is made, a random point
// of the target (two draws of the program's generator, x then y) and the target's centre.
// Each step sets each widget's position to its path sampled at the eased progress (at most
// 0.9999 of the way, so the last position lies just before the centre); drawing draws the two
// widgets' own pictures, not their children. Finishes once the time since its start reaches
// the duration. A restart replays the same paths.
//
// The widgets are not owned and are held through their liveness tokens: a widget that is
// null or was deleted is neither moved nor drawn. Made in code only. Main thread only.
#include "gui/Effector.h"
#include "effects/Spline2D.h"
#include "core/Lifetime.h"
#include "ofTypes.h"

class Widget;

class ElementsReactionEffector : public Effector {
public:
    // The furthest point of a path that is ever sampled.
    static constexpr float kMaxPathProgress = 0.9999f;

    ElementsReactionEffector(const ofRectangle& target, double durationMs, Widget* first_, Widget* second_);
    ~ElementsReactionEffector() override = default;

    void draw() override;
    void apply(float eased) override;

    const Spline2D& getFirstPath() const { return firstPath_; }
    const Spline2D& getSecondPath() const { return secondPath_; }

private:
    static void buildPath(Spline2D& path, const ofRectangle& target, Widget* widget);

    Ref<Widget> first_;
    Ref<Widget> second_;
    Spline2D firstPath_;
    Spline2D secondPath_;
};
