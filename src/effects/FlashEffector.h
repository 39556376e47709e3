#pragma once
// A white flash over the whole window that fades out: drawn with alpha 255 - 255 x progress
// (truncated) over its area, then the colour is set back to opaque white. The area is fixed
// at the first step to the window (in logical units) and kept from then on, also across a
// restart; before that it is (-1, -1, -1, -1), outside the window. 500 ms, linear. Finishes
// once the time since its start reaches the duration. Made in code only. Main thread only.
#include "gui/Effector.h"
#include "ofTypes.h"

class FlashEffector : public Effector {
public:
    static constexpr double kDefaultDurationMs = 500;

    FlashEffector();
    ~FlashEffector() override = default;

    void draw() override;
    void apply(float eased) override;

    // The alpha the next draw uses.
    int currentAlpha() const;
    float getProgress() const { return progress_; }
    const ofRectangle& getArea() const { return area_; }

private:
    float progress_ = 0;
    ofRectangle area_{-1, -1, -1, -1};
};
