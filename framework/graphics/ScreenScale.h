#pragma once
// The one process-wide record of the window size, the logical (design) size, the base factor
// between logical units and artwork pixels, the fit scale that fits the design surface into
// the window, and the offsets that place it there. Changed on the main thread only.
//
// Units: drawing units = logical units x baseFactor;
//        window pixel = offset + drawing unit x fitScale.
#include <cstdint>

#include "ofTypes.h"

class ScreenScale {
public:
    enum {
        ALIGN_LEFT = 0x01,
        ALIGN_RIGHT = 0x03,
        ALIGN_TOP = 0x10,
        ALIGN_BOTTOM = 0x30,
        ALIGN_CENTER = 0x22
    };

    uint32_t insetX = 0, insetY = 0;
    uint32_t windowWidth = 0, windowHeight = 0;
    uint32_t usableWidth = 0, usableHeight = 0;
    uint32_t logicalWidth = 0, logicalHeight = 0;
    float baseFactor = 1.0f;
    float fitScale = 1.0f;
    // low nibble horizontal (1 left, 3 right, else centre), high nibble vertical (1 top,
    // 3 bottom, else centre)
    int alignment = ALIGN_CENTER;
    uint32_t offsetX = 0, offsetY = 0;
    bool firstResize = true;

    // Created with the initial values on first use and never destroyed.
    static ScreenScale& instance();

    // Fit scale and offsets from the usable and logical sizes; nothing while the logical
    // size is 0.
    void recalculate();

    ofPoint toLogicalPoint(const ofPoint& p) const;
    ofRectangle toLogicalRect(const ofRectangle& r) const;
    ofRectangle toWindowRect(const ofRectangle& r) const;

    // Scissor to a logical rectangle, inside the scissor already in force. Call between
    // ofPushScissor and ofPopScissor.
    void setClipRect(const ofRectangle& logical) const;
    // A rectangle in logical units.
    void drawRect(float x, float y, float w, float h) const;
};
