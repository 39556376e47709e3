/*
 * Evaluates a curve through a list of points by picking the segment for t and blending its four
 * surrounding points.
 */
#include "effects/Spline2D.h"

#include <cmath>

namespace {

float catmullRom(float p0, float p1, float p2, float p3, float u) {
    const float u2 = u * u, u3 = u2 * u;
    return 0.5f * ((2 * p1) + (-p0 + p2) * u + (2 * p0 - 5 * p1 + 4 * p2 - p3) * u2 +
                   (-p0 + 3 * p1 - 3 * p2 + p3) * u3);
}

}  // namespace

ofPoint Spline2D::sampleAt(float t) const {
    const std::size_t n = points_.size();
    if (n == 0) return ofPoint(0, 0, 0);
    if (n == 1) return points_[0];
    if (!(t > 0)) t = 0;   // also NaN
    if (t > 1) t = 1;
    const float position = t * static_cast<float>(n - 1);
    std::size_t segment = static_cast<std::size_t>(std::floor(position));
    // At t = 1 with 4 points the position is 3, which starts no segment; segment 2 with u = 1 is
    // used instead and gives exactly the last point.
    if (segment >= n - 1) segment = n - 2;
    const float u = position - static_cast<float>(segment);
    const ofPoint& p1 = points_[segment];
    const ofPoint& p2 = points_[segment + 1];
    const ofPoint& p0 = segment > 0 ? points_[segment - 1] : p1;
    const ofPoint& p3 = segment + 2 < n ? points_[segment + 2] : p2;
    return ofPoint(catmullRom(p0.x, p1.x, p2.x, p3.x, u), catmullRom(p0.y, p1.y, p2.y, p3.y, u), 0);
}
