#include "playfield/ToolbarButton.h"

#include <tinyxml.h>

#include <cmath>

#include "app/Application.h"
#include "graphics/ImageManager.h"
#include "graphics/ScalingImage.h"
#include "graphics/ofGraphics.h"

namespace {
ImageManager* imageManager() {
    Application* app = Application::instance();
    return app ? app->getImageManager() : nullptr;
}
}  // namespace

ToolbarButton::ToolbarButton() = default;

ToolbarButton::~ToolbarButton() {
    // a picture still held goes back with the button
    if (tapImage) {
        if (ImageManager* manager = imageManager()) manager->releaseImage(tapName, false);
        tapImage = nullptr;
    }
}

void ToolbarButton::loadXml(const std::string& basePath, TiXmlElement* element) {
    JButton::loadXml(basePath, element);
    if (!element) return;
    const char* tap = element->Attribute("tap");
    tapName = tap ? tap : "/toolbar/tap.png";
}

void ToolbarButton::touchUp(const ofPoint& point) {
    const Watch self = watch();
    JButton::touchUp(point);
    if (!self.alive()) return;
    if (containsParentPoint(point)) tapTimeLeft = kTapTimeMs;
}

void ToolbarButton::update(double& elapsed) {
    if (tapTimeLeft > 0 && std::isfinite(elapsed)) tapTimeLeft -= elapsed;
    JButton::update(elapsed);
}

void ToolbarButton::drawSelf() {
    if (tapImage && (tapTimeLeft > 0 || isPressed())) {
        const ofRectangle bounds = getBounds();
        const float width = tapImage->getWidth();
        const float height = tapImage->getHeight();
        ofSetColor(255, 255, 255, 255);
        tapImage->draw((bounds.width - width) * 0.5f, (bounds.height - height) * 0.5f);
    }
    JButton::drawSelf();
}

void ToolbarButton::loadTextures(bool inBackground) {
    tapTimeLeft = 0;
    JButton::loadTextures(inBackground);
    // held once: a second call while the picture is held acquires nothing more
    if (tapImage || tapName.empty()) return;
    if (ImageManager* manager = imageManager()) tapImage = manager->getImage(tapName);
}

void ToolbarButton::releaseTextures() {
    if (tapImage) {
        if (ImageManager* manager = imageManager()) manager->releaseImage(tapName, false);
        tapImage = nullptr;
    }
    JButton::releaseTextures();
}
