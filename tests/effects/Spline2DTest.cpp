/*
 * Builds a spline point by point with push_back and samples it over a parameter from 0 to 1,
 * checking its path, its ends and the results for two, one and no points.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "effects/Spline2D.h"

TEST(Spline2D, PassesThroughEveryPointInOrder) {
    Spline2D spline;
    const ofPoint points[] = {{0, 0, 5}, {100, 50, 0}, {200, -20, 0}, {300, 10, 0}, {250, 250, 0}};
    for (const ofPoint& p : points) spline.push_back(p);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // With five points, i / 4 lands on point i: 0.25 must give (100, 50). The z of 5 on the
        // first point must not come through.
        const ofPoint s = spline.sampleAt(i / 4.0f);
        EXPECT_NEAR(s.x, points[i].x, 1e-3);
        EXPECT_NEAR(s.y, points[i].y, 1e-3);
        EXPECT_EQ(s.z, 0.0f);
    }
}

TEST(Spline2D, IsContinuousAndClampsOutsideTheRange) {
    Spline2D spline;
    for (const ofPoint& p : {ofPoint(0, 0, 0), ofPoint(10, 40, 0), ofPoint(50, 0, 0), ofPoint(60, 60, 0)})
        spline.push_back(p);
    ofPoint previous = spline.sampleAt(0);
    for (int i = 1; i <= 1000; ++i) {
        const ofPoint s = spline.sampleAt(i / 1000.0f);
        // A step is 1/1000 of the range, so a jump between segments would show as a distance of 1
        // or more.
        EXPECT_LT(std::hypot(s.x - previous.x, s.y - previous.y), 1.0f) << i;
        previous = s;
    }
    EXPECT_EQ(spline.sampleAt(-3), spline.sampleAt(0));
    EXPECT_EQ(spline.sampleAt(7), spline.sampleAt(1));
    // NaN compares false with everything, so a clamp must handle it on purpose.
    EXPECT_EQ(spline.sampleAt(NAN), spline.sampleAt(0));
}

TEST(Spline2D, TwoPointsGiveAStraightLine) {
    Spline2D spline;
    spline.push_back(ofPoint(10, 20, 0));
    spline.push_back(ofPoint(30, 60, 0));
    const ofPoint mid = spline.sampleAt(0.5f);
    EXPECT_NEAR(mid.x, 20, 1e-4);
    EXPECT_NEAR(mid.y, 40, 1e-4);
}

TEST(Spline2D, FewPoints) {
    Spline2D spline;
    EXPECT_EQ(spline.sampleAt(0.5f), ofPoint(0, 0, 0));
    spline.push_back(ofPoint(7, 8, 9));
    EXPECT_EQ(spline.sampleAt(0.5f), ofPoint(7, 8, 0));
}
