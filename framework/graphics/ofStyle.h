#pragma once
// The drawing style that ofPushStyle/ofPopStyle save and restore.
#include "ofTypes.h"

// GLU winding rules accepted by ofSetPolyMode.
enum {
    OF_POLY_WINDING_ODD = 100130,
    OF_POLY_WINDING_NONZERO = 100131,
    OF_POLY_WINDING_POSITIVE = 100132,
    OF_POLY_WINDING_NEGATIVE = 100133,
    OF_POLY_WINDING_ABS_GEQ_TWO = 100134
};

enum { OF_RECTMODE_CORNER = 0, OF_RECTMODE_CENTER = 1 };

class ofStyle {
public:
    ofColor color{255, 255, 255, 255};   // 0-255 per channel
    ofColor tint{1, 1, 1, 1};            // product of the pushed tints, 0-1 per channel
    int polyMode = OF_POLY_WINDING_ODD;
    int rectMode = OF_RECTMODE_CORNER;
    bool fill = true;
    bool blending = false;
    bool smoothing = false;
    int circleResolution = 20;
    float lineWidth = 1;
};
