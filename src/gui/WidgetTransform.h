#pragma once
// Placement of a widget's local space inside its parent: position, scale, rotation (degrees)
// and pivot, with a cached 2x3 affine matrix rebuilt only after a value changed.
//
// A matrix is six floats a, b, c, d, tx, ty (column by column); a point maps as
//   x' = a*x + c*y + tx,   y' = b*x + d*y + ty.
// M = T(position) * T(pivot) * R(rotation) * S(scale) * T(-pivot). A pivot whose z is -1 is
// the automatic pivot that the owning widget keeps at the centre of its size; an explicit
// pivot has z = 0. The z of the pivot plays no part in the matrix.
#include "ofMatrix4x4.h"
#include "ofTypes.h"

struct WidgetMatrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    WidgetMatrix() = default;
    WidgetMatrix(float a_, float b_, float c_, float d_, float tx_, float ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}
    // this x other: other is applied first
    WidgetMatrix operator*(const WidgetMatrix& o) const {
        return WidgetMatrix(a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
                            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty);
    }
};

class WidgetTransform {
public:
    WidgetTransform() = default;
    virtual ~WidgetTransform() = default;

    // Largest scale factor kept, either way; larger ones are clamped to it.
    static constexpr float kMaxScale = 10000.0f;

    // Each setter marks the cache dirty only when the value changes. A scale component that
    // is not finite is taken as 0, one beyond kMaxScale as kMaxScale (with its sign).
    void setPosition(const ofPoint& position);
    void setScale(const ofPoint& scale);
    void setPivot(const ofPoint& pivot);
    void setRotation(float degrees);

    const ofPoint& getPosition() const { return position_; }
    const ofPoint& getScale() const { return scale_; }
    const ofPoint& getPivot() const { return pivot_; }
    float getRotation() const { return rotation_; }
    bool isPivotAutomatic() const { return pivot_.z == -1; }
    bool isDirty() const { return dirty_; }

    // Rebuilds the matrix when dirty and answers the cached one.
    const WidgetMatrix& getMatrix();

    // (a*x + c*y + tx, b*x + d*y + ty, 0)
    static ofPoint apply(const WidgetMatrix& m, const ofPoint& p);
    // A singular matrix gives non-finite values; points mapped with it are inside nothing.
    static WidgetMatrix inverse(const WidgetMatrix& m);
    // The axis-aligned box around the four mapped corners.
    static ofRectangle transformRect(const ofRectangle& r, const WidgetMatrix& m);
    static WidgetMatrix translate(const WidgetMatrix& m, float dx, float dy);
    static WidgetMatrix rotate(const WidgetMatrix& m, float radians);
    static WidgetMatrix scaleBy(const WidgetMatrix& m, float sx, float sy);
    // Column-major 4x4: [0]=a [1]=b [4]=c [5]=d [12]=tx [13]=ty [10]=[15]=1.
    static ofMatrix4x4 toGLMatrix(const WidgetMatrix& m);

private:
    ofPoint position_{0, 0, 0};
    ofPoint scale_{1, 1, 0};
    float rotation_ = 0;
    ofPoint pivot_{0, 0, -1};
    WidgetMatrix matrix_;
    bool dirty_ = true;
};
