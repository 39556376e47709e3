/*
 * Exercises the cached 2D affine matrix that a WidgetTransform builds from position, scale,
 * rotation and pivot, and the static helpers that consume it. Setters mark the transform dirty
 * only when a value really changes, and getMatrix() brings the matrix up to date. The tests then
 * pass that matrix to apply, transformRect and inverse and compare the results with hand-worked
 * numbers. Only the GL layout test starts from a literal matrix.
 */
#include "gui/WidgetTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Compares with a tolerance because the sine and cosine of a right angle do not come out as exact
// 0 and 1 in floating point; z is not checked.
void expectPoint(const ofPoint& p, float x, float y) {
    EXPECT_NEAR(p.x, x, 1e-4);
    EXPECT_NEAR(p.y, y, 1e-4);
}

}  // namespace

TEST(WidgetTransform, FreshIsIdentityAndPositionTranslates) {
    WidgetTransform t;
    WidgetMatrix m = t.getMatrix();
    EXPECT_EQ(m.a, 1);
    EXPECT_EQ(m.b, 0);
    EXPECT_EQ(m.c, 0);
    EXPECT_EQ(m.d, 1);
    EXPECT_EQ(m.tx, 0);
    EXPECT_EQ(m.ty, 0);
    t.setPosition(ofPoint(10, 20, 0));
    EXPECT_TRUE(t.isDirty());
    m = t.getMatrix();
    EXPECT_EQ(m.tx, 10);
    EXPECT_EQ(m.ty, 20);
}

TEST(WidgetTransform, SettingTheSameValueKeepsTheCache) {
    WidgetTransform t;
    t.setPosition(ofPoint(10, 20, 0));
    // Called for its effect on the cache: it clears the dirty flag set by the first setPosition,
    // without which the check below could not tell a repeated value from a new one.
    t.getMatrix();
    t.setPosition(ofPoint(10, 20, 0));
    t.setScale(ofPoint(1, 1, 0));
    t.setRotation(0);
    // z of -1 is the initial state, meaning no explicit pivot, so this changes nothing.
    t.setPivot(ofPoint(0, 0, -1));
    EXPECT_FALSE(t.isDirty());
    t.setPivot(ofPoint(0, 0, 0));  // z alone differs: an explicit pivot
    EXPECT_TRUE(t.isDirty());
}

TEST(WidgetTransform, ScaleTwoAboutThePivot) {
    WidgetTransform t;
    t.setScale(ofPoint(2, 2, 0));
    t.setPivot(ofPoint(50, 50, 0));
    const WidgetMatrix& m = t.getMatrix();
    expectPoint(WidgetTransform::apply(m, ofPoint(50, 50)), 50, 50);
    // A point maps to pivot + scale * (point - pivot): 50 + 2 * (0 - 50) = -50.
    expectPoint(WidgetTransform::apply(m, ofPoint(0, 0)), -50, -50);
}

// Scales from data that would overflow the matrix (3e38 about a pivot of 50 gives an infinite
// offset and NaN rectangles) are clamped; non-finite ones read as 0.
TEST(WidgetTransform, HugeOrNonFiniteScalesKeepTheMatrixFinite) {
    const float inf = INFINITY;
    const struct {
        float x, y, keptX, keptY;
    } cases[] = {
        {3e38f, 3e38f, WidgetTransform::kMaxScale, WidgetTransform::kMaxScale},
        {-3e38f, 2, -WidgetTransform::kMaxScale, 2},
        {inf, -inf, 0, 0},
        {NAN, 0.5f, 0, 0.5f},
        {WidgetTransform::kMaxScale, -1, WidgetTransform::kMaxScale, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y));
        WidgetTransform t;
        t.setPosition(ofPoint(1e6f, -1e6f, 0));
        t.setPivot(ofPoint(1e4f, 1e4f, 0));
        t.setRotation(33);
        t.setScale(ofPoint(c.x, c.y, 0));
        EXPECT_EQ(t.getScale().x, c.keptX);
        EXPECT_EQ(t.getScale().y, c.keptY);
        const WidgetMatrix& m = t.getMatrix();
        for (float v : {m.a, m.b, m.c, m.d, m.tx, m.ty}) EXPECT_TRUE(std::isfinite(v));
        // A finite matrix is not enough, since mapping the far corner multiplies the clamped scale
        // by 1e4 again.
        const ofRectangle r = WidgetTransform::transformRect(ofRectangle(0, 0, 1e4f, 1e4f), m);
        EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height));
    }
}

TEST(WidgetTransform, RotationNinetyTurnsXIntoY) {
    WidgetTransform t;
    t.setRotation(90);
    expectPoint(WidgetTransform::apply(t.getMatrix(), ofPoint(1, 0)), 0, 1);
    // (x, y) goes to (-y, x), so the corner (10, 20) lands on (-20, 10) and the upright box spans
    // x -20 to 0 and y 0 to 10.
    ofRectangle r = WidgetTransform::transformRect(ofRectangle(0, 0, 10, 20), t.getMatrix());
    EXPECT_NEAR(r.x, -20, 1e-4);
    EXPECT_NEAR(r.y, 0, 1e-4);
    EXPECT_NEAR(r.width, 20, 1e-4);
    EXPECT_NEAR(r.height, 10, 1e-4);
}

TEST(WidgetTransform, InverseRoundTrip) {
    struct Case {
        ofPoint position, scale, pivot;
        float rotation;
    } cases[] = {
        {{0, 0, 0}, {1, 1, 0}, {0, 0, -1}, 0},
        {{12, -7, 0}, {2, 0.5f, 0}, {30, 10, 0}, 33},
        {{-100, 40, 0}, {-1, 3, 0}, {5, 5, -1}, 270},
        {{3, 4, 0}, {0.25f, 0.25f, 0}, {0, 0, 0}, 181.5f},
    };
    const ofPoint points[] = {{0, 0}, {1, 2}, {-50, 75}, {123.5f, -9}};
    for (const Case& c : cases) {
        WidgetTransform t;
        t.setPosition(c.position);
        t.setScale(c.scale);
        t.setPivot(c.pivot);
        t.setRotation(c.rotation);
        WidgetMatrix m = t.getMatrix();
        WidgetMatrix inv = WidgetTransform::inverse(m);
        for (const ofPoint& p : points) {
            ofPoint back = WidgetTransform::apply(inv, WidgetTransform::apply(m, p));
            // Looser than expectPoint because the rounding of two mappings adds up, and undoing a
            // scale of 0.25 multiplies it by four.
            EXPECT_NEAR(back.x, p.x, 1e-3) << c.rotation;
            EXPECT_NEAR(back.y, p.y, 1e-3) << c.rotation;
        }
    }
}

TEST(WidgetTransform, SingularInverseMapsToNonFinite) {
    WidgetTransform t;
    // Zero x scale collapses the plane onto a line, so no inverse exists; callers can recognise
    // this by an infinite or NaN coordinate.
    t.setScale(ofPoint(0, 1, 0));
    ofPoint p = WidgetTransform::apply(WidgetTransform::inverse(t.getMatrix()), ofPoint(1, 1));
    EXPECT_FALSE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST(WidgetTransform, GLMatrixLayout) {
    ofMatrix4x4 g = WidgetTransform::toGLMatrix(WidgetMatrix(1, 2, 3, 4, 5, 6));
    // Column-major order, four values per column, which puts the translation 5, 6 at indices 12
    // and 13 and leaves z unchanged.
    const float expected[16] = {1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(g.m[i], expected[i]) << i;
}
