#pragma once
// Rectangle arithmetic shared by the widgets.
#include "ofTypes.h"

// The overlap of two rectangles (x, y, width, height with positive sizes): left and top are
// the larger of the two, right and bottom the smaller; the zero rectangle when they do not
// meet. Rectangles that only touch give an overlap of zero width or height at the border.
ofRectangle intersectRectangles(const ofRectangle& a, const ofRectangle& b);
