/*
 * Tiles one picture over the widget's rectangle and shifts it as the hero walks. loadXml only
 * records the picture's path; a foreground loadTextures fetches the texture, without which
 * drawSelf draws nothing. update lets the offset grow unreduced, and drawSelf brings it back to
 * the first tile's position through firstTile.
 */
#include "rpg/RPGScrollLayer.h"

#include <tinyxml.h>

#include <cmath>

#include "graphics/ImageLoaderThread.h"
#include "graphics/ImageManager.h"
#include "graphics/ScalingImage.h"
#include "graphics/ofGraphics.h"
#include "gui/GuiServices.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGLayer.h"
#include "utils/ResourcePath.h"
#include "utils/XmlUtils.h"

namespace rpg {

void RPGScrollLayer::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (!element) return;
    const std::string name = getXmlAttribute(element, "image", std::string());
    if (!name.empty()) {
        std::string resolved;
        // a refused path is logged by the resolver and leaves the strip blank
        image_ = resolveResourcePath(basePath, name, resolved) ? resolved : std::string();
    }
    speedMult_ = getXmlAttributeFloat(element, "speed_mult", speedMult_);
}

void RPGScrollLayer::update(double& elapsed) {
    if (RPGGame::instance().paused) return;
    // Updating the children may destroy this strip, so the watch is tested before offset_ is
    // touched.
    const Watch self = watch();
    Widget::update(elapsed);
    if (!self) return;
    offset_.x += static_cast<float>(RPGLayer::scrollDistance(elapsed, speedMult_));
}

float RPGScrollLayer::firstTile(float offset, float size) {
    if (size == 0) return 0;
    // Whole tiles are taken off first, then a positive rest goes one tile back: with size 100,
    // offset 130 gives 30, then -70; offset -30 gives 70, then -30.
    float start = offset - std::floor(offset / size) * size;
    if (start > 0) start -= size * (std::floor(start / size) + 1);
    return start;
}

void RPGScrollLayer::drawSelf() {
    if (!texture_) return;
    ofSetColor(255, 255, 255, 255);
    const float tw = frame_.width != 0 ? frame_.width : texture_->getWidth();
    const float th = frame_.height != 0 ? frame_.height : texture_->getHeight();
    // The negated tests also catch NaN; with a step that is not positive the loops below would not
    // end.
    if (!(tw > 0) || !(th > 0)) return;
    const float x0 = firstTile(offset_.x, tw);
    const float y0 = firstTile(offset_.y, th);
    for (float y = y0; y < th; y += th)
        for (float x = x0; x < tw; x += tw) texture_->draw(x, y);
}

void RPGScrollLayer::loadTextures(bool inBackground) {
    if (image_.empty()) return;
    ImageManager* manager = GuiServices::get().imageManager();
    if (inBackground) {
        if (manager && manager->getLoaderThread()) manager->getLoaderThread()->enqueue(image_);
        // texture_ is left as it was: a foreground call must still follow before the queued
        // picture can be drawn.
        return;
    }
    texture_ = manager ? manager->getImage(image_, false, false, 0) : nullptr;
}

void RPGScrollLayer::releaseTextures() {
    if (image_.empty()) return;
    if (ImageManager* manager = GuiServices::get().imageManager()) manager->releaseImage(image_, false);
    texture_ = nullptr;
}

}  // namespace rpg
