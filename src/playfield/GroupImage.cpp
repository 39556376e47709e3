/*
 * Draws a group's picture as a button and layers a badge, a halo and a caption on it. Pictures are
 * looked up in loadTextures, the caption is wrapped by layoutText during prepare, and drawSelf
 * scales those results to the current frame. The per-frame update asks the current game for its
 * count of new elements and passes the matching badge name to setBadge. The badge name and the
 * halo flag double as records of what was acquired, so the release methods can run again, as they
 * do from the destructor, without giving anything back twice.
 */
#include "playfield/GroupImage.h"

#include <algorithm>
#include <cmath>

#include <tinyxml.h>

#include "app/Application.h"
#include "app/Localization.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "graphics/ImageManager.h"
#include "graphics/ScalingImage.h"
#include "graphics/ofGraphics.h"
#include "gui/FontManager.h"
#include "gui/LayoutManager.h"
#include "playfield/ElementImagesManager2.h"
#include "playfield/GroupImagesManager.h"
#include "utils/TextLayout.h"
#include "utils/XmlUtils.h"
#include "playfield/PlayfieldModule.h"

const char* const GroupImage::kHaloPicture = "interface/group_select.png";

namespace {

GroupImagesManager* groupImages() {
    Application* app = Application::instance();
    return app ? PlayfieldModule::of(*app).getGroupImagesManager() : nullptr;
}

bool landscapeLayouts() {
    Application* app = Application::instance();
    LayoutManager* layouts = app ? app->getLayoutManager() : nullptr;
    return layouts && layouts->isLandscape();
}

// A whole number of units; 0 for anything not finite or not positive.
float wholeUnits(float value) { return std::isfinite(value) && value > 0 ? std::floor(value) : 0.0f; }

}  // namespace

GroupImage::GroupImage() { setHoverable(false); }

GroupImage::GroupImage(const std::string& groupName, const std::string& widgetName)
    : JButton(widgetName.empty() ? groupName : widgetName), group_(groupName) {
    setHoverable(false);
    JImage* badge = new JImage();
    badge->setOwned(true);
    addChild(badge, 0, true);
    badge_ = Ref<JImage>(badge);
    const ofPoint size = standardSize();
    const ofRectangle frame(0, 0, size.x, size.y);
    setFrame(frame);
    // The layout rectangle starts equal to the frame, so layoutChildren scales the badge by 1
    // until the frame is resized.
    xmlRect_ = frame;
}

GroupImage::~GroupImage() {
    // the pictures of a group picture deleted while prepared go back all the same
    releaseBadgePicture();
    releaseHaloPicture();
}

std::string GroupImage::badgePicture(int32_t newCount) {
    if (newCount <= 0) return std::string();
    if (newCount == 1) return "interface/new1.png";
    if (newCount == 2) return "interface/new2.png";
    return "interface/new3.png";
}

// For a picture of 120 by 120 the box starts at x 3, y 77 and is 116 wide and 19 high. A zero
// width or height stays zero, so it never turns into a negative width or a stray 4 units of
// height.
ofRectangle GroupImage::textRect(float width, float height) {
    return ofRectangle(3, 2 * height / 3 - 3, width == 0 ? 0 : width - 4, height == 0 ? 0 : height / 8 + 4);
}

ofPoint GroupImage::standardSize() {
    GroupImagesManager* manager = groupImages();
    if (!manager) return ofPoint(0, 0, 0);
    return ofPoint(wholeUnits(manager->maxGroupSize.x), wholeUnits(manager->maxGroupSize.y), 0);
}

// --- XML and life cycle --------------------------------------------------------------------------

void GroupImage::loadXml(const std::string& basePath, TiXmlElement* element) {
    JButton::loadXml(basePath, element);
    group_ = getXmlAttribute(element, "group", "");
    showBadge_ = getXmlAttributeInt(element, "show_badge", 1) != 0;
    showHalo_ = getXmlAttributeInt(element, "show_halo", 0) != 0;
    showText_ = getXmlAttributeInt(element, "show_text", 0) != 0;
}

void GroupImage::prepare() {
    const Watch self = watch();
    JButton::prepare();
    // The base call may run code that deletes this widget; the watch is checked before any member
    // is touched again.
    if (!self) return;
    if (showText_) layoutText();
}

void GroupImage::loadTextures(bool inBackground) {
    // the group picture comes from the sheet, never from a picture name of the button
    imagePath_.clear();
    JButton::loadTextures(inBackground);
    if (GroupImagesManager* manager = groupImages()) {
        // An unknown group yields a null picture, and the texture rectangle is then emptied too,
        // so no cell of an earlier group lingers.
        const ImageRect picture = manager->getImage(group_);
        image_ = picture.image;
        texRect_ = picture.image ? picture.rect : ofRectangle();
    }
    if (landscapeLayouts()) return;
    // Loading can run again without a release between. The flag keeps the halo from being acquired
    // twice, and it is set only when a picture was really obtained, so a failed attempt is
    // repeated at the next load and never released.
    if (!haloAcquired_) {
        ImageManager* manager = imageManager();
        haloPicture_ = manager ? manager->getImage(kHaloPicture) : nullptr;
        haloAcquired_ = haloPicture_ != nullptr;
    }
    GroupImagesManager* manager = groupImages();
    haloColor_ = manager ? manager->getGroupColor(group_) : 0xFFFFFFFFu;
}

void GroupImage::releaseTextures() {
    releaseBadgePicture();
    // releaseBadgePicture returns early when no badge name is recorded, so the child is cleared
    // here as well.
    if (JImage* badge = badge_.get()) badge->clearImage();
    releaseHaloPicture();
    JButton::releaseTextures();
}

void GroupImage::releaseBadgePicture() {
    if (badgeName_.empty()) return;
    if (ImageManager* manager = imageManager()) manager->releaseImage(badgeName_);
    badgeName_.clear();
    if (JImage* badge = badge_.get()) badge->clearImage();
}

void GroupImage::releaseHaloPicture() {
    // only a picture this widget acquired is given back (the landscape layouts acquire none)
    if (haloAcquired_) {
        if (ImageManager* manager = imageManager()) manager->releaseImage(kHaloPicture);
    }
    haloAcquired_ = false;
    haloPicture_ = nullptr;
}

// The old group is deactivated and unloaded before the name changes, and the new one prepared and
// activated after it. Each of these calls may delete the widget, hence the check after each one
// that is followed by more work.
void GroupImage::setGroup(const std::string& name) {
    if (name == group_) return;
    const Watch self = watch();
    deactivate();
    if (!self) return;
    unload();
    if (!self) return;
    group_ = name;
    prepare();
    if (!self) return;
    activate();
}

void GroupImage::assign(GroupImage* other) {
    if (!other || other == this) return;
    const Watch self = watch();
    deactivate();
    if (!self) return;
    unload();
    if (!self) return;
    // Does nothing when both already show the same group; the prepare at the end then brings the
    // unloaded widget back. The frame and the text switch are copied before that call because it
    // wraps the caption by them.
    setGroup(other->group_);
    if (!self) return;
    setFrame(other->getFrame());
    setAlpha(other->getAlpha());
    setRotation(other->transform().getRotation());
    showHalo_ = other->showHalo_;
    showBadge_ = other->showBadge_;
    showText_ = other->showText_;
    prepare();
}

// --- badge ---------------------------------------------------------------------------------------

void GroupImage::setBadge(const std::string& name) {
    // update calls this every frame, so an unchanged badge has to cost no more than a comparison.
    if (name == badgeName_) return;
    releaseBadgePicture();
    if (!name.empty()) {
        ImageManager* manager = imageManager();
        if (ScalingImage* picture = manager ? manager->getImage(name) : nullptr) {
            // The name is recorded only once the picture is found. With a missing picture it stays
            // empty, so nothing is released later and the next update tries again.
            badgeName_ = name;
            if (JImage* badge = badge_.get()) {
                badge->setImage(picture);
                badge->fitToImage(true);
            }
        }
    }
    setLayoutDirty(true);
}

void GroupImage::layoutChildren() {
    JButton::layoutChildren();
    JImage* badge = badge_.get();
    // The reference can outlast the badge's place in this widget, so a badge that now sits under
    // another parent is left alone.
    if (!badge || badge->getParent() != this) return;
    // Fitting to the picture first gives the unscaled size; otherwise each layout would scale the
    // result of the one before.
    if (badge->getImage()) badge->fitToImage(true);
    const ofRectangle layout = getXmlRect();
    const float sx = layout.width > 0 ? frame_.width / layout.width : 1.0f;
    const float sy = layout.height > 0 ? frame_.height / layout.height : 1.0f;
    const ofRectangle own = badge->getFrame();
    const float width = own.width * sx, height = own.height * sy;
    // With a layout width of 120 and a frame width of 60 the factor is 0.5: a badge 40 wide
    // becomes 20 wide and sits at x 40, flush with the right edge.
    badge->setFrame(ofRectangle(frame_.width - width, 0, width, height));
}

void GroupImage::update(double& elapsed) {
    if (showBadge_) {
        // Without a flow or a current game the count stays 0, which removes the badge.
        int32_t count = 0;
        GameFlow* flow = GameFlow::instance();
        if (Game* game = flow ? flow->getCurrentGame() : nullptr) count = game->getNewCount(group_);
        setBadge(badgePicture(count));
    }
    JButton::update(elapsed);
}

// --- drawing -------------------------------------------------------------------------------------

float GroupImage::haloAlpha() const {
    if (!showHalo_ || !haloPicture_) return 0;
    const ofPoint standard = standardSize();
    if (standard.x <= 0 || standard.y <= 0) return 0;
    const float sx = frame_.width / standard.x, sy = frame_.height / standard.y;
    // The smaller of the two scales decides, so a picture stretched in one direction only gets no
    // stronger halo. At 0.9 the strength is about 0.5; the top byte of the group colour caps it.
    const float s = std::min(sx, sy);
    const float most = static_cast<float>(haloColor_ >> 24) / 255.0f;
    const float alpha = 5.0f * s - 4.0f;  // (s - 0.8) / 0.2, exact at the ends
    if (!(alpha > 0)) return 0;  // also NaN
    return std::min(alpha, most);
}

void GroupImage::drawSelf() {
    JButton::drawSelf();
    if (showHalo_ && haloPicture_) {
        const ofPoint standard = standardSize();
        if (standard.x > 0 && standard.y > 0) {
            const float sx = frame_.width / standard.x, sy = frame_.height / standard.y;
            const int alpha = static_cast<int>(haloAlpha() * 255.0f);
            const float w = haloPicture_->getWidth() * sx, h = haloPicture_->getHeight() * sy;
            ofPushStyle();
            ofSetColor((haloColor_ >> 16) & 0xFF, (haloColor_ >> 8) & 0xFF, haloColor_ & 0xFF, alpha);
            // Centred on the frame: a halo 160 wide on a frame 120 wide starts at x -20 and so
            // reaches over both sides equally.
            haloPicture_->draw((frame_.width - w) / 2, (frame_.height - h) / 2, w, h);
            ofPopStyle();
        }
    }
    if (showText_) {
        // Taken from the current frame at each draw, so the box follows a resize, while the line
        // breaks stay as layoutText made them.
        textRectangle_ = textRect(frame_.width, frame_.height);
        ScalingFont* font = smallFontUsed_ && smallFont_ ? smallFont_ : mainFont_;
        if (font) {
            // a word wider than the box: the caption was wrapped in a wider box, drawn smaller
            ofRectangle box = textRectangle_;
            const float scale = captionScale_;
            if (scale != 1) {
                ofPushMatrix();
                // Scaling works from the origin, so the origin moves to the box's corner first.
                // The box is then enlarged by the inverse: 116 units at scale 0.8 become 145,
                // which cover the same 116 on screen.
                ofTranslate(box.x, box.y);
                ofScale(scale, scale);
                box = ofRectangle(0, 0, box.width / scale, box.height / scale);
            }
            ::layoutText(kCaptionFlags, font, box, caption_, false, textColor_, 0);
            if (scale != 1) ofPopMatrix();
        }
    }
}

// --- caption -------------------------------------------------------------------------------------

void GroupImage::loadFonts() {
    if (fontsLoaded_) return;
    Application* app = Application::instance();
    FontManager* fonts = app ? app->getFontManager() : nullptr;
    if (!fonts) return;  // tried again once there are fonts
    fontsLoaded_ = true;
    mainFont_ = fonts->getFont("group");
    // The small font is fetched only along with "medium". When the "group" font exists smallFont_
    // stays null, and a caption that is too tall keeps the main font.
    if (!mainFont_) {
        mainFont_ = fonts->getFont("medium");
        smallFont_ = fonts->getFont("small");
    }
}

void GroupImage::layoutText() {
    textRectangle_ = textRect(frame_.width, frame_.height);
    Application* app = Application::instance();
    ElementImagesManager2* frames = app ? PlayfieldModule::of(*app).getElementImagesManager() : nullptr;
    textColor_ = frames ? frames->getFrameColor(kFrameSolid) : 0xFF000000u;
    Localization* strings = Localization::instance();
    // The group name itself is the key of the translation, and it serves as the caption when there
    // is no Localization.
    const std::string source = strings ? strings->getString(group_) : group_;
    loadFonts();
    // Both results of an earlier wrapping are reset, since this runs again for each prepare with
    // the caption on.
    smallFontUsed_ = false;
    captionScale_ = 1;
    if (!mainFont_) {
        caption_ = source;
        return;
    }
    const int32_t width = static_cast<int32_t>(textRectangle_.width);
    int32_t height = 0;
    caption_ = wrapText(source, mainFont_, width, 0, nullptr, &height);
    if (static_cast<float>(height) > textRectangle_.height && smallFont_) {
        smallFontUsed_ = true;
        caption_ = wrapText(source, smallFont_, width, 0, nullptr, &height);
    }
    // lines break only between words (or at a word's hyphenation marks): a word wider than the
    // box draws the caption smaller, wrapped in a box as much wider
    ScalingFont* font = smallFontUsed_ ? smallFont_ : mainFont_;
    const int32_t widest = widestWord(source, font);
    if (width > 0 && widest > width) {
        // With a box 116 wide, a widest word of 145 gives scale 0.8 and wrapping at 145. A word of
        // 232 would need 0.5 but stops at 0.6, with wrapping at 193, so it still exceeds the box.
        captionScale_ = std::max(kSmallestCaptionScale, static_cast<float>(width) / static_cast<float>(widest));
        caption_ = wrapText(source, font, static_cast<int32_t>(static_cast<float>(width) / captionScale_), 0, nullptr, &height);
    }
}
