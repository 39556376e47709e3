/*
 * Keeps an image path, a picture pointer and a texture rectangle together: loadXml records path
 * and rectangle, loadTextures(false) acquires the picture, drawSelf maps the rectangle into the
 * frame, and releaseTextures gives the picture back. The path is the key for both acquiring and
 * releasing, so it must not change while a picture is held. fitToImage needs a picture to act, so
 * setImage and loadTextures call it after storing one.
 */
#include "gui/JImage.h"

#include <tinyxml.h>

#include <cstdlib>
#include <vector>

#include "gui/GuiServices.h"
#include "graphics/ImageLoaderThread.h"
#include "graphics/ImageManager.h"
#include "graphics/ScalingImage.h"
#include "graphics/ofGraphics.h"
#include "ofLog.h"
#include "utils/ResourcePath.h"
#include "utils/StringUtils.h"

namespace {

// "x y w h" with blanks, commas or semicolons between; missing numbers are 0.
ofRectangle parseTexRect(const std::string& text) {
    int values[4] = {0, 0, 0, 0};
    parseIntList(text, values);
    return ofRectangle(static_cast<float>(values[0]), static_cast<float>(values[1]),
                       static_cast<float>(values[2]), static_cast<float>(values[3]));
}

}  // namespace

JImage::JImage() = default;

JImage::JImage(const std::string& name) : Widget(name) {}

JImage::~JImage() = default;

ImageManager* JImage::imageManager() {
    return GuiServices::get().imageManager();
}

std::string JImage::resolveImagePath(const std::string& basePath, const std::string& name) {
    if (name.empty()) return std::string();
    std::string resolved;
    if (!resolveResourcePath(basePath, name, resolved)) return std::string();
    return resolved;
}

void JImage::readFlipAttributes(TiXmlElement* element) {
    // atoi gives 0 for text without a leading number, so "1" flips and "true" does not. A missing
    // attribute keeps the flag as it is.
    if (const char* x = element->Attribute("flip_x")) flipX_ = std::atoi(x) != 0;
    if (const char* y = element->Attribute("flip_y")) flipY_ = std::atoi(y) != 0;
}

void JImage::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    // Only a frame with neither width nor height turns auto-sizing on; 100 x 0 does not.
    if (frame_.width == 0 && frame_.height == 0) {
        autoSize_ = true;
        fitToImage(false);
    }
    if (!element) return;
    if (const char* name = element->Attribute("image")) {
        std::string resolved = resolveImagePath(basePath, name);
        if (!resolved.empty()) imagePath_ = resolved;
    }
    if (const char* rect = element->Attribute("tex_rect")) {
        // The rectangle counts only when an image path is known, which is why "image" is read
        // first.
        if (!imagePath_.empty()) {
            texRect_ = parseTexRect(rect);
            image_ = nullptr;
        }
    }
    if (const char* mode = element->Attribute("content_mode")) {
        std::string m = mode;
        contentMode_ = m == "AspectFit" ? AspectFit : m == "AspectFill" ? AspectFill : Stretch;
    }
    readFlipAttributes(element);
}

void JImage::setImageRegion(ScalingImage* picture) {
    image_ = picture;
    if (picture)
        texRect_ = ofRectangle(0, 0, picture->getWidth(), picture->getHeight());
    else
        texRect_ = ofRectangle();
}

void JImage::setImage(ScalingImage* picture) {
    setImageRegion(picture);
    fitToImage(false);
}

ScalingImage* JImage::getImage() { return image_; }

void JImage::clearImage() {
    image_ = nullptr;
    texRect_ = ofRectangle();
}

void JImage::fitToImage(bool force) {
    if (!(autoSize_ || force) || !getImage()) return;
    // With no size in the XML, a 64 x 32 texture rectangle makes the frame 64 x 32 at its present
    // position.
    if ((xmlRect_.width == 0 && xmlRect_.height == 0) || force)
        setFrame(ofRectangle(frame_.x, frame_.y, texRect_.width, texRect_.height));
    else
        setFrame(getXmlRect());
}

bool JImage::fitToChildren(bool visibleOnly) {
    Widget::fitToChildren(visibleOnly);
    // Comes after the base class so that the picture's size has the last word, even over a size
    // from the XML; without a picture it changes nothing.
    fitToImage(true);
    return true;
}

JImage* JImage::createWithImage(const std::string& path, const std::string& name) {
    if (path.empty()) return nullptr;
    JImage* widget = new JImage(name);
    // The path has to be set before prepare, which acquires the picture by it.
    widget->imagePath_ = path;
    widget->prepare();
    widget->activate();
    return widget;
}

void JImage::loadTextures(bool inBackground) {
    if (imagePath_.empty()) return;
    ImageManager* manager = imageManager();
    // A background request only queues the path; the picture and frame stay as they are until a
    // call with false.
    if (inBackground) {
        if (manager && manager->getLoaderThread()) manager->getLoaderThread()->enqueue(imagePath_);
        return;
    }
    ScalingImage* picture = manager ? manager->getImage(imagePath_, false, false, 0) : nullptr;
    // A rectangle without an area means no region was chosen: "10 20" parses to 10 20 0 0 and is
    // replaced by the whole picture, while a full tex_rect is kept.
    if (texRect_.width == 0 || texRect_.height == 0)
        setImageRegion(picture);
    else
        image_ = picture;
    fitToImage(false);
}

void JImage::releaseTextures() {
    if (imagePath_.empty()) return;
    if (ImageManager* manager = imageManager()) manager->releaseImage(imagePath_, false);
    image_ = nullptr;
    fitToImage(false);
}

ofRectangle JImage::contentDestination(const ofRectangle& bounds, const ofRectangle& frame,
                                       float texW, float texH, int mode) {
    if (mode != AspectFill && mode != AspectFit) return bounds;
    if (texW == 0 || texH == 0) return ofRectangle();
    const float sx = bounds.width / texW, sy = bounds.height / texH;
    // For bounds and frame of 200 x 100 and a 50 x 50 texture the ratios are 4 and 2. Fit takes 2
    // and gives 100 x 100 at (50, 0); fill takes 4 and gives 200 x 200 at (0, -50), reaching past
    // the frame.
    const float s = mode == AspectFill ? (sx > sy ? sx : sy) : (sx < sy ? sx : sy);
    const float w = texW * s, h = texH * s;
    return ofRectangle((frame.width - w) * 0.5f, (frame.height - h) * 0.5f, w, h);
}

// Needs image_ to be set; the drawSelf methods test it before calling.
void JImage::drawPicture(const ofRectangle& destination, const ofRectangle& source) {
    image_->drawSubsection(destination.x, destination.y, destination.width, destination.height,
                          source.x, source.y, source.width, source.height);
}

void JImage::drawSelf() {
    if (!image_ || frame_.width == 0 || frame_.height == 0) return;
    ofSetColor(255, 255, 255, 255);
    // Mirroring changes only the source; the destination is worked out from the unflipped
    // texRect_, so the picture's place does not depend on the flags.
    const ofRectangle source = Flip::flipRectangle(texRect_, this);
    const ofRectangle destination =
        contentDestination(getBounds(), frame_, texRect_.width, texRect_.height, contentMode_);
    if (destination.width == 0 || destination.height == 0) return;
    drawPicture(destination, source);
}
