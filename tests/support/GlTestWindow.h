#pragma once
// The one GLUT window of a display-test program and the reading back of what was drawn in it.
// Positions are counted from the top-left corner of the window.
#include <algorithm>
#include <functional>
#include <vector>

#include "PixelColour.h"

namespace gltest {

// Opens the window once per process (later calls do nothing): a double-buffered RGBA window
// of the size (with a depth buffer when asked), GLEW, one pass of the GLUT event loop and the
// drawing defaults.
void openWindow(const char* title, int width, int height, bool depth = false);
// The start of a test's frame: viewport over the window, drawing into and reading from the
// back buffer, no scissor, the screen projection of the size.
void resetFrame(int width, int height);
// Clears to opaque black (and the depth buffer when asked).
void clearToBlack(bool depth = false);

// A whole frame: resetFrame, clearToBlack, alpha blending and filled shapes on, the drawing,
// then readWindow into pixels.
void drawAndRead(int width, int height, const std::function<void()>& draw, std::vector<unsigned char>& pixels);

// One pixel, read once the drawing has finished; height is the window's.
Rgb pixelAt(int x, int y, int height);
// The whole window as RGBA bytes, bottom row first as GL gives them.
void readWindow(int width, int height, std::vector<unsigned char>& pixels);
// A pixel of such a read.
Rgb pixelIn(const std::vector<unsigned char>& pixels, int width, int height, int x, int y);
// The pixels of such a read inside (x0, y0)-(x1, y1), cut to the window, whose colour passes
// the test.
template <class Test>
int countPixels(const std::vector<unsigned char>& pixels, int width, int height, float x0, float y0,
                float x1, float y1, Test test) {
    int n = 0;
    for (int y = std::max(0, int(y0)); y < std::min(height, int(y1)); ++y)
        for (int x = std::max(0, int(x0)); x < std::min(width, int(x1)); ++x)
            if (test(pixelIn(pixels, width, height, x, y))) ++n;
    return n;
}

}  // namespace gltest
