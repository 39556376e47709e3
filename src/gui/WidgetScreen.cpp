/*
 * Supplies the window size for the logical screen and for clipping. Both ask for it on each call,
 * so nothing here has to be updated after a resize. Clipping scales the rectangle, cuts it against
 * the scissor in force and sets the result.
 */
#include "gui/WidgetScreen.h"

#include <GL/gl.h>

#include <algorithm>

#include "graphics/ofGraphics.h"
#include "ofAppRunner.h"

namespace {

void windowSize(float& width, float& height) {
    width = static_cast<float>(ofGetWidth());
    height = static_cast<float>(ofGetHeight());
    // One non-positive dimension discards both, so width and height come from the same source.
    if (width > 0 && height > 0) return;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    width = static_cast<float>(viewport[2]);
    height = static_cast<float>(viewport[3]);
}

}  // namespace

namespace WidgetScreen {

float baseFactor() { return 1.0f; }

ofRectangle logicalScreen() {
    float w, h;
    windowSize(w, h);
    return ofRectangle(0, 0, w, h);
}

void setClipRect(const ofRectangle& logical) {
    float k = baseFactor();
    ofRectangle w(logical.x * k, logical.y * k, logical.width * k, logical.height * k);
    ofRectangle current;
    if (ofGetScissorRect(current)) {
        float left = std::max(current.x, w.x), top = std::max(current.y, w.y);
        float right = std::min(current.x + current.width, w.x + w.width);
        float bottom = std::min(current.y + current.height, w.y + w.height);
        // Spans 0 to 100 and 80 to 150 leave 80 to 100, width 20.
        w = (right >= left && bottom >= top) ? ofRectangle(left, top, right - left, bottom - top)
                                             : ofRectangle();
    }
    float width, height;
    windowSize(width, height);
    ofSetScissor(height, w);
}

}  // namespace WidgetScreen
