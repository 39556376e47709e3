/*
 * Finds the overlap of two rectangles from their edges: spans 0..10 and 5..20 give left 5 and
 * width 5.
 */
#include "gui/Rectangles.h"

#include <algorithm>

ofRectangle intersectRectangles(const ofRectangle& a, const ofRectangle& b) {
    const float left = std::max(a.x, b.x);
    const float top = std::max(a.y, b.y);
    const float right = std::min(a.x + a.width, b.x + b.width);
    const float bottom = std::min(a.y + a.height, b.y + b.height);
    if (right >= left && bottom >= top) return ofRectangle(left, top, right - left, bottom - top);
    return ofRectangle();
}
