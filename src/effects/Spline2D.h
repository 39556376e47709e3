#pragma once
// A smooth interpolating spline through a list of 2D points, used by the spline moves.
//
// The curve is a uniform Catmull-Rom spline: it passes through every point in list order,
// point i at t = i / (n - 1), with the first and last points repeated beyond the ends.
// sampleAt clamps t to [0, 1]; one point gives that point, no point gives (0, 0). z is 0.
#include <cstddef>
#include <vector>

#include "ofTypes.h"

class Spline2D {
public:
    void push_back(const ofPoint& point) { points_.push_back(ofPoint(point.x, point.y, 0)); }
    void clear() { points_.clear(); }
    std::size_t size() const { return points_.size(); }
    const std::vector<ofPoint>& points() const { return points_; }

    ofPoint sampleAt(float t) const;

private:
    std::vector<ofPoint> points_;
};
