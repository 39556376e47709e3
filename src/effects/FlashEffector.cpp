/*
 * Covers the window with a white rectangle whose opacity falls as progress rises. apply stores the
 * progress and the area, and draw only reads them.
 */
#include "effects/FlashEffector.h"

#include "graphics/ScreenScale.h"
#include "graphics/ofGraphics.h"

FlashEffector::FlashEffector() : Effector(kDefaultDurationMs) {}

void FlashEffector::apply(float eased) {
    progress_ = eased;
    // Four negative values mark the area as not taken yet; later steps skip this block, so a
    // resized window does not change it.
    if (area_.x < 0 && area_.y < 0 && area_.width < 0 && area_.height < 0) {
        const ScreenScale& screen = ScreenScale::instance();
        area_ = screen.toLogicalRect(ofRectangle(0, 0, static_cast<float>(screen.windowWidth),
                                                static_cast<float>(screen.windowHeight)));
    }
    if (timeSinceStart() >= duration) finished = true;
}

int FlashEffector::currentAlpha() const {
    // the progress is clamped by the effector unless told otherwise; the colour never leaves
    // a byte
    const float alpha = 255.0f - 255.0f * progress_;
    // The negated test also catches NaN, whose conversion to int would be undefined.
    if (!(alpha > 0)) return 0;
    if (alpha > 255) return 255;
    // Truncates: progress 0.5 gives 127.5, drawn as 127.
    return static_cast<int>(alpha);
}

void FlashEffector::draw() {
    ofSetColor(255, 255, 255, currentAlpha());
    ScreenScale::instance().drawRect(area_.x, area_.y, area_.width, area_.height);
    ofSetHexColor(static_cast<int>(0xFFFFFFFFu));
}
