#pragma once
// A 4x4 matrix of floats in OpenGL's column order (element [col * 4 + row]).

class ofMatrix4x4 {
public:
    float m[16];

    ofMatrix4x4() { makeIdentity(); }
    explicit ofMatrix4x4(const float values[16]) {
        for (int i = 0; i < 16; ++i) m[i] = values[i];
    }

    void makeIdentity() {
        for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    }
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    const float* getPtr() const { return m; }
    float* getPtr() { return m; }
};
