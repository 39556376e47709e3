#pragma once
// What widget drawing needs of the screen metrics: the base factor (drawing units per
// logical unit), the logical screen rectangle and the clip rectangle narrowing the scissor.
//
// Until the screen metrics exist these answer for a one-to-one screen: base factor 1, the
// logical screen is the window (or the GL viewport when no window object is running, as in
// display tests), and a clip rectangle is taken as window pixels.
#include "ofTypes.h"

namespace WidgetScreen {

float baseFactor();
ofRectangle logicalScreen();
// Narrows the scissor in force to the rectangle (logical units); an empty rectangle when
// they do not overlap. Called between ofPushScissor and ofPopScissor.
void setClipRect(const ofRectangle& logical);

}  // namespace WidgetScreen
