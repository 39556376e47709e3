/*
 * Plain float value types, copied freely and owning nothing. Points add, subtract and scale
 * component by component, while rectangles and colours offer only construction and comparison.
 * Values are stored as given, without range checks, and equality is exact, with no tolerance.
 */
#pragma once
// Small value types of the framework layer: points, rectangles and colours.

struct ofPoint {
    float x = 0, y = 0, z = 0;
    ofPoint() = default;
    ofPoint(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    ofPoint operator+(const ofPoint& o) const { return ofPoint(x + o.x, y + o.y, z + o.z); }
    ofPoint operator-(const ofPoint& o) const { return ofPoint(x - o.x, y - o.y, z - o.z); }
    ofPoint operator*(float f) const { return ofPoint(x * f, y * f, z * f); }
    // There is no check for zero: under IEEE rules the components become infinite or NaN.
    ofPoint operator/(float f) const { return ofPoint(x / f, y / f, z / f); }
    ofPoint& operator+=(const ofPoint& o) { x += o.x; y += o.y; z += o.z; return *this; }
    ofPoint& operator-=(const ofPoint& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    // A NaN component makes a point unequal even to itself.
    bool operator==(const ofPoint& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const ofPoint& o) const { return !(*this == o); }
};

struct ofRectangle {
    float x = 0, y = 0, width = 0, height = 0;
    ofRectangle() = default;
    ofRectangle(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    // Compares the stored fields, not the area covered: (0, 0, 10, 10) and (10, 10, -10, -10)
    // differ.
    bool operator==(const ofRectangle& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    bool operator!=(const ofRectangle& o) const { return !(*this == o); }
};

class ofColor {
public:
    float r = 255, g = 255, b = 255, a = 255;
    ofColor() = default;
    ofColor(float r_, float g_, float b_, float a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
    // Allows deletion through an ofColor pointer, but also gives the object a hidden table
    // pointer, so it must not be treated as a bare array of four floats.
    virtual ~ofColor() = default;
    bool operator==(const ofColor& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const ofColor& o) const { return !(*this == o); }
};
