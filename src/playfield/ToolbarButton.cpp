/*
 * Shows a second picture behind a button as feedback for a touch. A release inside the button
 * starts a countdown, update runs it down and drawSelf reads it. The picture is held from
 * loadTextures until releaseTextures or the destructor, and tapImage_ is null whenever none is
 * held. It is given back by name, so tapName_ must not change in between.
 */
#include "playfield/ToolbarButton.h"

#include <tinyxml.h>

#include <cmath>

#include "app/Application.h"
#include "graphics/ImageManager.h"
#include "graphics/ScalingImage.h"
#include "graphics/ofGraphics.h"

ToolbarButton::ToolbarButton() = default;

ToolbarButton::~ToolbarButton() {
    // a picture still held goes back with the button
    if (tapImage_) {
        if (ImageManager* manager = imageManager()) manager->releaseImage(tapName_, false);
        tapImage_ = nullptr;
    }
}

void ToolbarButton::loadXml(const std::string& basePath, TiXmlElement* element) {
    JButton::loadXml(basePath, element);
    if (!element) return;
    const char* tap = element->Attribute("tap");
    tapName_ = tap ? tap : "/toolbar/tap.png";
}

void ToolbarButton::touchUp(const ofPoint& point) {
    // The base call may run code that destroys this button, so no field is touched afterwards
    // unless the watch says it is still alive.
    const Watch self = watch();
    JButton::touchUp(point);
    if (!self.alive()) return;
    if (containsParentPoint(point)) tapTimeLeft_ = kTapTimeMs;
}

void ToolbarButton::update(double& elapsed) {
    if (tapTimeLeft_ > 0 && std::isfinite(elapsed)) tapTimeLeft_ -= elapsed;
    JButton::update(elapsed);
}

void ToolbarButton::drawSelf() {
    if (tapImage_ && (tapTimeLeft_ > 0 || isPressed())) {
        const ofRectangle bounds = getBounds();
        const float width = tapImage_->getWidth();
        const float height = tapImage_->getHeight();
        ofSetColor(255, 255, 255, 255);
        // A picture larger than the button overhangs evenly: 80 wide on a 60 wide button starts at
        // -10.
        tapImage_->draw((bounds.width - width) * 0.5f, (bounds.height - height) * 0.5f);
    }
    JButton::drawSelf();
}

void ToolbarButton::loadTextures(bool inBackground) {
    tapTimeLeft_ = 0;
    JButton::loadTextures(inBackground);
    // held once: a second call while the picture is held acquires nothing more
    if (tapImage_ || tapName_.empty()) return;
    if (ImageManager* manager = imageManager()) tapImage_ = manager->getImage(tapName_);
}

void ToolbarButton::releaseTextures() {
    if (tapImage_) {
        if (ImageManager* manager = imageManager()) manager->releaseImage(tapName_, false);
        tapImage_ = nullptr;
    }
    JButton::releaseTextures();
}
