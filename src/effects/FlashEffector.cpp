#include "effects/FlashEffector.h"

#include "graphics/ScreenScale.h"
#include "graphics/ofGraphics.h"

FlashEffector::FlashEffector() : Effector(kDefaultDurationMs) {}

void FlashEffector::apply(float eased) {
    progress = eased;
    if (area.x < 0 && area.y < 0 && area.width < 0 && area.height < 0) {
        const ScreenScale& screen = ScreenScale::instance();
        area = screen.toLogicalRect(ofRectangle(0, 0, static_cast<float>(screen.windowWidth),
                                                static_cast<float>(screen.windowHeight)));
    }
    if (timeSinceStart() >= duration) finished = true;
}

int FlashEffector::currentAlpha() const {
    // the progress is clamped by the effector unless told otherwise; the colour never leaves
    // a byte
    const float alpha = 255.0f - 255.0f * progress;
    if (!(alpha > 0)) return 0;
    if (alpha > 255) return 255;
    return static_cast<int>(alpha);
}

void FlashEffector::draw() {
    ofSetColor(255, 255, 255, currentAlpha());
    ScreenScale::instance().drawRect(area.x, area.y, area.width, area.height);
    ofSetHexColor(static_cast<int>(0xFFFFFFFFu));
}
