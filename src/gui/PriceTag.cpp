/*
 * Lays out and draws a currency icon with a line of price text beside it, and holds the icon's
 * picture while it is shown. Loading, setText and setIcon store what to show and mark the layout
 * dirty; layoutChildren turns the picture's proportions and the measured text into the frames of
 * icon and label. drawSelf then draws the text itself, while the icon draws as a child. The
 * picture is acquired in loadTextures, swapped by setIcon and given back by releaseTextures or the
 * destructor.
 */
#include "gui/PriceTag.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>

#include "graphics/ImageManager.h"
#include "gui/GuiServices.h"
#include "graphics/ScalingFont.h"
#include "graphics/ScalingImage.h"
#include "ofLog.h"
#include "ofUtils.h"
#include "utils/ResourcePath.h"
#include "utils/TextLayout.h"

const char* const PriceTag::kDefaultIcon = "shop/lightning.png";

namespace {
// Wide enough that a price never wraps.
const float kMeasureWidth = 100000.0f;
}  // namespace

namespace {

// May be null; acquireIcon and releaseIcon both check before using it.
ImageManager* priceTagImages() {
    return GuiServices::get().imageManager();
}

}  // namespace

PriceTag::PriceTag() : iconName_(kDefaultIcon), label_("price"), tag_("tag") {
    addChild(&tag_, 0, true);
}

PriceTag::~PriceTag() {
    releaseIcon();
    // Members are destroyed before the Widget base, so the icon widget leaves the child list while
    // both are still whole.
    tag_.detachFromParent();
}

void PriceTag::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    setColor(0xFFFFFFFFu);
    if (!element) return;
    // the label reads its own attributes from a copy that carries only them
    TiXmlElement text("Text");
    for (const char* name : {"font", "color", "lineHeight", "align", "text"}) {
        if (const char* value = element->Attribute(name)) text.SetAttribute(name, value);
    }
    text.SetAttribute("name", "price");
    label_.loadXml(basePath, &text);
    if (const char* value = element->Attribute("space")) space_ = ofToFloat(value);   // non-finite reads as 0
    if (const char* value = element->Attribute("price_icon")) {
        // a picture name below the resource folder; one that leaves it shows no icon
        std::string name;
        if (*value && !normalizeResourcePath(value, name))
            ofLog(OF_ERROR, "price icon refused, it leaves the resource folder: %s", value);
        // An empty attribute ends here as an empty name: acquireIcon then takes nothing and
        // layoutChildren places the text alone. An empty name given to setIcon selects the default
        // picture instead.
        iconName_ = name;
    }
    setLayoutDirty(true);
}

void PriceTag::acquireIcon() {
    if (iconName_.empty()) return;
    ImageManager* images = priceTagImages();
    ScalingImage* picture = images ? images->getImage(iconName_) : nullptr;
    // Recorded only when a picture came back, so releaseIcon returns exactly what was taken, under
    // the same name, even if iconName_ has changed since.
    if (picture) acquiredIcon_ = iconName_;
    tag_.setImage(picture);
}

void PriceTag::releaseIcon() {
    if (!acquiredIcon_.empty()) {
        if (ImageManager* images = priceTagImages()) images->releaseImage(acquiredIcon_);
        acquiredIcon_.clear();
    }
    tag_.clearImage();
}

void PriceTag::loadTextures(bool inBackground) {
    Widget::loadTextures(inBackground);
    // Giving back an earlier picture first keeps a repeated load from holding two.
    releaseIcon();
    acquireIcon();
    // Set even when no picture was obtained; from here on setIcon swaps the picture at once
    // instead of just noting the name.
    imagesLoaded_ = true;
    setLayoutDirty(true);
}

void PriceTag::releaseTextures() {
    imagesLoaded_ = false;
    releaseIcon();
    iconName_ = kDefaultIcon;
    Widget::releaseTextures();
}

void PriceTag::setText(bool localise, const std::string& text) {
    label_.setText(localise, text);
    setLayoutDirty(true);
}

void PriceTag::setIcon(const std::string& name) {
    std::string wanted = name.empty() ? std::string(kDefaultIcon) : name;
    if (imagesLoaded_) {
        releaseIcon();
        iconName_ = wanted;
        acquireIcon();
    } else {
        iconName_ = wanted;
    }
    setLayoutDirty(true);
}

void PriceTag::layoutChildren() {
    Widget::layoutChildren();
    ScalingImage* picture = tag_.getImage();
    if (!picture) {
        // without an icon only the text shows, where it was last placed
        label_.relayout(kMeasureWidth, true);
        ofRectangle measured = label_.getMeasuredRect();
        label_.setFrame(ofRectangle(textPos_.x, textPos_.y, measured.width + 1, measured.height));
        return;
    }

    float h = static_cast<float>(label_.getLineHeight());
    if (h == 0) {
        ScalingFont* font = label_.getFont();
        h = font ? font->getLineHeight() : 0.0f;
    }
    // The width follows the picture's proportions: a line height of 40 and an 80 x 100 picture
    // give an icon 32 wide. A picture without height gives width 0 instead of a division by zero.
    float w = picture->getHeight() > 0 ? h * picture->getWidth() / picture->getHeight() : 0.0f;
    // measured as one line, then the label's frame becomes the text's rectangle
    label_.relayout(kMeasureWidth, true);
    ofRectangle measured = label_.getMeasuredRect();
    float textW = measured.width, textH = measured.height;
    const float gap = h * kIconGap;
    ofRectangle frame = getFrame();

    int align = label_.getAlign();
    // The low four bits choose the horizontal place: 1 left, 2 centred, 3 right. Centred in a
    // frame of 200 with an icon of 32, a gap of 6 and a text of 100, the free 62 is halved: the
    // icon starts at 31 and the text at 69.
    switch (align & 0x0F) {
        case 1:
            iconPos_.x = 0;
            textPos_.x = w + gap;
            break;
        case 2: {
            float f = (frame.width - (textW + w + gap)) * 0.5f;
            iconPos_.x = f;
            textPos_.x = f + w + gap;
            break;
        }
        case 3:
            // the label spans the tag: flush right in it
            textPos_.x = frame.width - textW;
            iconPos_.x = textPos_.x - w - gap;
            break;
        default:
            break;
    }
    textPos_.x += space_;
    switch (align & 0xF0) {
        case 0x10:
            textPos_.y = iconPos_.y = 0;
            break;
        case 0x20:
            textPos_.y = (frame.height - textH) * 0.5f;
            // The icon is centred by 0.8 of the text's height, so it starts a tenth of that height
            // below the text's top: in a frame of 60 a text of 40 starts at 10 and the icon at 14.
            iconPos_.y = (frame.height - textH * 0.8f) * 0.5f;
            break;
        case 0x30:
            textPos_.y = iconPos_.y = frame.height - textH;
            break;
        default:
            break;
    }
    tag_.setFrame(ofRectangle(iconPos_.x, iconPos_.y, w, h));
    label_.setFrame(ofRectangle(textPos_.x, textPos_.y, textW + 1, textH));
}

bool PriceTag::fitToChildren(bool visibleOnly) {
    ofRectangle before = getFrame();
    // The first pass measures: the new width is the further right end of icon and text. Left
    // aligned with an icon of 32, a gap of 6 and a text of 100 (its frame one unit wider), that is
    // 139. The height can grow but not shrink.
    layoutChildren();
    ofRectangle measured = label_.getFrame();
    ofRectangle icon = tag_.getFrame();
    ofRectangle after = before;
    after.width = std::max(icon.x + icon.width, measured.x + measured.width);
    after.height = std::max(before.height, std::max(icon.y + icon.height, measured.y + measured.height));
    setSize(after);
    // the centred layouts depend on the width just found
    layoutChildren();
    return after.width != before.width || after.height != before.height;
}

void PriceTag::drawSelf() {
    if (label_.getText().empty()) return;
    // a text set since the last layout is measured again
    if (label_.getResolvedText().empty()) layoutChildren();
    ScalingFont* font = label_.getFont();
    if (!font || label_.getResolvedText().empty()) return;
    uint32_t color = label_.getTextColor();
    // the tag's opacity reaches the text only while the label has an opacity of its own
    if (label_.getAlpha() != 1.0f) {
        // The top byte of the colour is its opacity: 255 at a tag opacity of 0.5 becomes 127, and
        // the three colour bytes stay as they are.
        const float top = static_cast<float>(color >> 24) * getAlpha();
        color = (color & 0x00FFFFFFu) | ((static_cast<uint32_t>(top) & 0xFFu) << 24);
    }
    const ofRectangle rect = label_.getFrame();
    layoutText(static_cast<uint32_t>(label_.getAlign()), font, rect, label_.getResolvedText(), false, color,
               static_cast<uint32_t>(label_.getLineHeight()));
}
