/*
 * Fits a background picture to the logical screen. Preparing, setting a picture and a screen
 * resize all end in fitToScreen, which works the frame out afresh from the window, the picture and
 * the layout's rectangle, so repeated calls do not add up.
 */
#include "playfield/BkgImage.h"

#include <algorithm>

#include "core/EventDispatcher.h"
#include "graphics/ScalingImage.h"
#include "graphics/ScreenScale.h"

namespace {
const char* const kScreenResized = "event_screen_resized";
}

BkgImage::BkgImage() = default;

BkgImage::~BkgImage() { stopListening(); }

void BkgImage::prepare() {
    DynamicImage::prepare();
    fitToScreen();
    EventDispatcher::instance().addListener(kScreenResized, this);
}

void BkgImage::unload() {
    if (EventDispatcher::exists()) EventDispatcher::instance().removeListenerFrom(kScreenResized, this);
    DynamicImage::unload();
}

void BkgImage::setImage(ScalingImage* picture) {
    DynamicImage::setImage(picture);
    fitToScreen();
}

bool BkgImage::onEvent(Event*) {
    fitToScreen();
    return false;
}

void BkgImage::fitToScreen() {
    const ScreenScale& screen = ScreenScale::instance();
    ofRectangle logical = screen.toLogicalRect(
        ofRectangle(0, 0, static_cast<float>(screen.windowWidth), static_cast<float>(screen.windowHeight)));
    float imageW = image_ ? image_->getWidth() : 0.0f;
    float imageH = image_ ? image_->getHeight() : 0.0f;
    float s = 0;
    // The larger ratio covers both axes: a 400 by 300 picture on a 1000 by 600 screen gets 2.5
    // rather than 2, becomes 1000 by 750 and starts 75 above the screen's top. Without a picture s
    // stays 0.
    if (imageW > 0 && imageH > 0) s = std::max(logical.width / imageW, logical.height / imageH);
    ofRectangle declared = getXmlRect();
    ofRectangle rect;
    if (declared.width == 0) {
        rect.width = s * imageW;
        rect.x = (logical.width - rect.width) * 0.5f + logical.x;
    } else {
        rect.width = imageW;
    }
    if (declared.height == 0) {
        rect.height = s * imageH;
        rect.y = (logical.height - rect.height) * 0.5f + logical.y;
    } else {
        rect.height = imageH;
    }
    setFrame(rect);
}
