/*
 * Draws a price with a small picture beside it, the picture scaled to the height of a text line.
 * The picture sits in tag, a child widget, while label is a plain member that drawSelf() draws by
 * hand. Setters mark the layout dirty, layoutChildren() measures the text and places both parts,
 * and fitToChildren() sizes the widget around them. The picture is held from the image manager
 * between loadTextures() and releaseTextures(), under the name kept in acquiredIcon.
 */
#include "shop/PriceTag.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>

#include "app/Application.h"
#include "graphics/ImageManager.h"
#include "graphics/ScalingFont.h"
#include "graphics/ScalingImage.h"
#include "ofLog.h"
#include "ofUtils.h"
#include "utils/ResourcePath.h"

const char* const PriceTag::kDefaultIcon = "shop/lightning.png";

namespace {
// Wide enough that a price never wraps.
const float kMeasureWidth = 100000.0f;
}  // namespace

namespace {

ImageManager* imageManager() {
    Application* app = Application::instance();
    return app ? app->getImageManager() : nullptr;
}

}  // namespace

PriceTag::PriceTag() : iconName(kDefaultIcon), label("price"), tag("tag") {
    addChild(&tag, 0, true);
}

PriceTag::~PriceTag() {
    releaseIcon();
    // tag is a member, so it leaves the child list before its own destructor runs.
    tag.detachFromParent();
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
    label.loadXml(basePath, &text);
    if (const char* value = element->Attribute("space")) space = ofToFloat(value);   // non-finite reads as 0
    // Without the attribute iconName keeps its value; an empty attribute clears it, and
    // acquireIcon() then loads nothing.
    if (const char* value = element->Attribute("price_icon")) {
        // a picture name below the resource folder; one that leaves it shows no icon
        std::string name;
        if (*value && !normalizeResourcePath(value, name))
            ofLog(OF_ERROR, "price icon refused, it leaves the resource folder: %s", value);
        iconName = name;
    }
    setLayoutDirty(true);
}

void PriceTag::acquireIcon() {
    if (iconName.empty()) return;
    ImageManager* images = imageManager();
    ScalingImage* picture = images ? images->getImage(iconName) : nullptr;
    // The name is kept apart from iconName, which may change before the picture is given back; a
    // failed load records nothing to release.
    if (picture) acquiredIcon = iconName;
    tag.setImage(picture);
}

void PriceTag::releaseIcon() {
    if (!acquiredIcon.empty()) {
        if (ImageManager* images = imageManager()) images->releaseImage(acquiredIcon);
        acquiredIcon.clear();
    }
    tag.clearImage();
}

void PriceTag::loadTextures(bool inBackground) {
    Widget::loadTextures(inBackground);
    // Releasing first keeps a repeated load from holding the picture twice.
    releaseIcon();
    acquireIcon();
    imagesLoaded = true;
    setLayoutDirty(true);
}

void PriceTag::releaseTextures() {
    imagesLoaded = false;
    releaseIcon();
    // The next load starts from the default icon unless setIcon() or loadXml() names another
    // before it.
    iconName = kDefaultIcon;
    Widget::releaseTextures();
}

void PriceTag::setText(bool localise, const std::string& text) {
    label.setText(localise, text);
    setLayoutDirty(true);
}

void PriceTag::setIcon(const std::string& name) {
    std::string wanted = name.empty() ? std::string(kDefaultIcon) : name;
    if (imagesLoaded) {
        releaseIcon();
        iconName = wanted;
        acquireIcon();
    } else {
        iconName = wanted;
    }
    setLayoutDirty(true);
}

void PriceTag::layoutChildren() {
    Widget::layoutChildren();
    ScalingImage* picture = tag.getImage();
    if (!picture) {
        // without an icon only the text shows, where it was last placed
        label.relayout(kMeasureWidth, true);
        ofRectangle measured = label.getMeasuredRect();
        label.setFrame(ofRectangle(textPos.x, textPos.y, measured.width + 1, measured.height));
        return;
    }

    float h = static_cast<float>(label.getLineHeight());
    if (h == 0) {
        ScalingFont* font = label.getFont();
        h = font ? font->getLineHeight() : 0.0f;
    }
    // A 60 by 80 picture at line height 40 becomes 30 wide; a picture without height gets width 0,
    // which avoids the division.
    float w = picture->getHeight() > 0 ? h * picture->getWidth() / picture->getHeight() : 0.0f;
    // measured as one line, then the label's frame becomes the text's rectangle
    label.relayout(kMeasureWidth, true);
    ofRectangle measured = label.getMeasuredRect();
    float textW = measured.width, textH = measured.height;
    ofRectangle frame = getFrame();

    int align = label.getAlign();
    // The low four bits choose the horizontal placement and the next four the vertical one.
    switch (align & 0x0F) {
        case 1:
            iconPos.x = 0;
            textPos.x = w * 0.8f;
            break;
        case 2: {
            // With a frame of 200, text 90 and icon 30, f is 40: the icon starts at 40 and the
            // text at 64, over the icon's last fifth.
            float f = (frame.width - (textW + w)) * 0.5f;
            iconPos.x = f;
            textPos.x = f + w * 0.8f;
            break;
        }
        case 3:
            textPos.x = label.getFrame().width - textW;
            iconPos.x = textPos.x - w * 0.8f;
            break;
        default:
            break;
    }
    textPos.x += space;
    switch (align & 0xF0) {
        case 0x10:
            textPos.y = iconPos.y = 0;
            break;
        case 0x20:
            textPos.y = (frame.height - textH) * 0.5f;
            // Frame height 60 and text height 40 put the text at 10 and the icon at 14.
            iconPos.y = (frame.height - textH * 0.8f) * 0.5f;
            break;
        case 0x30:
            textPos.y = iconPos.y = label.getFrame().height - textH;
            break;
        default:
            break;
    }
    tag.setFrame(ofRectangle(iconPos.x, iconPos.y, w, h));
    label.setFrame(ofRectangle(textPos.x, textPos.y, textW + 1, textH));
}

bool PriceTag::fitToChildren(bool visibleOnly) {
    ofRectangle before = getFrame();
    layoutChildren();
    ofRectangle measured = label.getFrame();
    ofRectangle icon = tag.getFrame();
    ofRectangle after = before;
    // An icon 30 wide at 0 and a label frame 91 wide at 24 give a width of 115. The width may
    // shrink, the height only grows.
    after.width = std::max(icon.x + icon.width, measured.x + measured.width);
    after.height = std::max(before.height, std::max(icon.y + icon.height, measured.y + measured.height));
    setSize(after);
    // the centred layouts depend on the width just found
    layoutChildren();
    return after.width != before.width || after.height != before.height;
}

void PriceTag::drawSelf() {
    if (label.getText().empty()) return;
    // label is no child widget, so the alpha is passed on by hand.
    label.setAlpha(getAlpha());
    label.draw();
}
