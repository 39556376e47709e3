/*
 * Keeps a 2D affine matrix in step with a position, scale, pivot and rotation. Setters store a
 * changed value and mark the matrix stale; getMatrix rebuilds it on the next request and otherwise
 * returns the cached one. The matrix helpers append each operation on the right, so the last one
 * appended is the first to act on a point.
 */
#include "gui/WidgetTransform.h"

#include <algorithm>
#include <cmath>

void WidgetTransform::setPosition(const ofPoint& p) {
    if (p == position_) return;
    position_ = p;
    dirty_ = true;
}

namespace {

// A scale component from data: not finite reads as 0, the rest is clamped to +-kMaxScale so
// that the matrix and every rectangle mapped with it stay finite.
float boundedScale(float value) {
    if (!std::isfinite(value)) return 0;
    return std::max(-WidgetTransform::kMaxScale, std::min(WidgetTransform::kMaxScale, value));
}

}  // namespace

void WidgetTransform::setScale(const ofPoint& requested) {
    const ofPoint s(boundedScale(requested.x), boundedScale(requested.y), requested.z);
    // Compared after clamping, so repeating an out-of-range x or y does not force a rebuild.
    if (s == scale_) return;
    scale_ = s;
    dirty_ = true;
}

void WidgetTransform::setPivot(const ofPoint& p) {
    if (p == pivot_) return;
    pivot_ = p;
    dirty_ = true;
}

void WidgetTransform::setRotation(float degrees) {
    if (degrees == rotation_) return;
    rotation_ = degrees;
    dirty_ = true;
}

const WidgetMatrix& WidgetTransform::getMatrix() {
    if (!dirty_) return matrix_;
    WidgetMatrix m;
    if (position_.x != 0 || position_.y != 0 || position_.z != 0) m = translate(m, position_.x, position_.y);
    // Points are moved by -pivot, scaled, rotated, moved back and then positioned. With position
    // 10, pivot 5 and scale 2, x = 7 goes to 2, 4, 9 and finally 19.
    bool hasPivot = pivot_.x != 0 || pivot_.y != 0;
    if (hasPivot) m = translate(m, pivot_.x, pivot_.y);
    if (rotation_ != 0) m = rotate(m, rotation_ * 0.0174532924f);
    if (scale_.x != 1 || scale_.y != 1) m = scaleBy(m, scale_.x, scale_.y);
    if (hasPivot) m = translate(m, -pivot_.x, -pivot_.y);
    matrix_ = m;
    dirty_ = false;
    return matrix_;
}

ofPoint WidgetTransform::apply(const WidgetMatrix& m, const ofPoint& p) {
    return ofPoint(m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty, 0);
}

WidgetMatrix WidgetTransform::inverse(const WidgetMatrix& m) {
    float det = m.a * m.d - m.c * m.b;
    // A zero scale makes det 0; the division then gives non-finite elements, which callers must
    // tolerate.
    float i = 1.0f / det;
    return WidgetMatrix(m.d * i, -m.b * i, -m.c * i, m.a * i, i * (m.ty * m.c - m.tx * m.d),
                        i * (m.tx * m.b - m.ty * m.a));
}

// Takes the bounds of all four corners, since rotation or a negative scale can make any of them
// the extreme one. A quarter turn makes a 100 by 50 rectangle 50 by 100.
ofRectangle WidgetTransform::transformRect(const ofRectangle& r, const WidgetMatrix& m) {
    ofPoint corners[4] = {apply(m, ofPoint(r.x, r.y)), apply(m, ofPoint(r.x + r.width, r.y)),
                          apply(m, ofPoint(r.x, r.y + r.height)),
                          apply(m, ofPoint(r.x + r.width, r.y + r.height))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const ofPoint& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return ofRectangle(minX, minY, maxX - minX, maxY - minY);
}

WidgetMatrix WidgetTransform::translate(const WidgetMatrix& m, float dx, float dy) {
    WidgetMatrix r = m;
    // The offset is in the space of m: under scale 2, dx = 3 adds 6 to tx.
    r.tx = m.a * dx + m.c * dy + m.tx;
    r.ty = m.b * dx + m.d * dy + m.ty;
    return r;
}

WidgetMatrix WidgetTransform::rotate(const WidgetMatrix& m, float radians) {
    float s = std::sin(radians), k = std::cos(radians);
    WidgetMatrix r = m;
    // Reads from m, not r, because both old columns are needed for each new one.
    r.a = m.a * k + m.c * s;
    r.b = m.b * k + m.d * s;
    r.c = m.c * k - m.a * s;
    r.d = m.d * k - m.b * s;
    return r;
}

WidgetMatrix WidgetTransform::scaleBy(const WidgetMatrix& m, float sx, float sy) {
    WidgetMatrix r = m;
    r.a *= sx;
    r.b *= sx;
    r.c *= sy;
    r.d *= sy;
    return r;
}

// Column-major layout: the translation sits in elements 12 and 13, and z passes through unchanged.
ofMatrix4x4 WidgetTransform::toGLMatrix(const WidgetMatrix& m) {
    ofMatrix4x4 g;
    for (float& v : g.m) v = 0;
    g.m[0] = m.a;
    g.m[1] = m.b;
    g.m[4] = m.c;
    g.m[5] = m.d;
    g.m[12] = m.tx;
    g.m[13] = m.ty;
    g.m[10] = 1;
    g.m[15] = 1;
    return g;
}
