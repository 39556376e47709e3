/*
 * Draws one element as a stack of layers with an optional name label. refresh looks the layers up
 * by frame kind and element name, centres the picture in the frame and has the label wrapped, all
 * in the frame layer's own units. drawSelf first compares the record's present kind with the
 * remembered one and refreshes when they differ, then draws the stack under one scale that fits
 * those units to the widget. Changes to the layers or the label therefore belong in refresh, and
 * changes of size in drawScale.
 */
#include "playfield/ElementImage.h"

#include <algorithm>
#include <cmath>

#include "app/Application.h"
#include "app/Device.h"
#include "app/Localization.h"
#include "graphics/ScalingFont.h"
#include "graphics/ScalingImage.h"
#include "graphics/ofGraphics.h"
#include "playfield/GroupImagesManager.h"
#include "utils/ScalingTextFont.h"
#include "utils/TextLayout.h"
#include "playfield/PlayfieldModule.h"

namespace {

std::string translated(const std::string& key) {
    const Localization* strings = Localization::instance();
    return strings ? strings->getString(key) : key;
}

// Splits a colour with alpha in the top byte: 0xFF000000 becomes red, green and blue 0 with alpha
// 255.
void setColour(uint32_t argb) {
    ofSetColor(static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
               static_cast<int>(argb & 0xFF), static_cast<int>((argb >> 24) & 0xFF));
}

// A finite, non-negative size from data.
float size(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }

}  // namespace

ElementImage::ElementImage(const std::string& elementName, const std::string& widgetName)
    : BaseElementImage(elementName, widgetName) {
    // A subclass's override of refresh does not run while this base is being built, so a subclass
    // that needs its own has to call it itself. fitToFrame comes second because it reads the frame
    // layer that refresh fills.
    ElementImage::refresh();
    fitToFrame();
}

ElementImage::ElementImage(Game::ElementInfo* info) : BaseElementImage(info) {
    ElementImage::refresh();
    fitToFrame();
}

ElementImage::ElementImage(Game::ElementInfo* info, const std::string& widgetName)
    : BaseElementImage(info, widgetName) {
    ElementImage::refresh();
    fitToFrame();
}

ElementImage::~ElementImage() = default;

// Called from the constructors and not from refresh, so a size set later survives a change of
// element and drawScale adapts to it. Without a frame layer the size is 0 by 0.
void ElementImage::fitToFrame() {
    const ImageRect& frame = layers_[LayerFrame];
    setFrame(ofRectangle(0, 0, size(frame.rect.width), size(frame.rect.height)));
}

int ElementImage::recordKind() const { return ElementImagesManager2::frameKindFor(info_); }

void ElementImage::refresh() {
    Device* device = Device::instance();
    const std::string game = device ? device->getGameID() : std::string();
    substrate_ = game == "TesselHalvern" || game == "TesselWisklings";
    if (info_) {
        BaseElementImage::refresh();
        kind_ = recordKind();
    }
    for (ImageRect& layer : layers_) layer = ImageRect();
    if (const ElementImagesManager2* manager = getImagesManager()) {
        // A transparent element still takes the solid frame, because the offsets, label band and
        // scale are measured from it even though drawSelf leaves it out.
        layers_[LayerFrame] = manager->getFrame(kind_ == kFrameTransparency ? kFrameSolid : kind_);
        layers_[LayerPicture] = manager->getElementImage(elementName_);
        layers_[LayerShadow] = manager->getFrame(kFrameShadow);
        layers_[LayerExtra] = manager->getElementAddition(elementName_);
        layers_[LayerSelect] = manager->getFrame(kFrameSelectBorder);
        layers_[LayerSubstrate] = manager->getFrame(kFrameSubstrate);
        layers_[LayerOverflow] = manager->getFrame(kFrameOverflow);
    }
    const float w0 = size(layers_[LayerFrame].rect.width), h0 = size(layers_[LayerFrame].rect.height);
    const float w1 = size(layers_[LayerPicture].rect.width), h1 = size(layers_[LayerPicture].rect.height);
    pictureOffset_.x = (w0 - w1) * 0.5f;
    // A shown label leaves the picture only three quarters of the centring gap above it: a picture
    // 60 high in a frame 100 high starts at 15 instead of 20.
    pictureOffset_.y = (h0 - h1) * 0.5f * (labelShown_ ? 0.75f : 1.0f);
    if (labelShown_) buildLabel();
}

// Works out the band under the picture from the side margin m. A 60 by 50 picture in a 100 by 100
// frame has m 20 and a rest of 10, which gives a band 72 wide and 14 high at 15, 67. A picture
// width of 0 makes the band as wide as the frame.
ofRectangle ElementImage::labelRectFor(float w0, float h0, float w1, float h1) {
    const float m = std::max((w0 - w1) * 0.5f, 0.0f);
    ofRectangle rect;
    rect.width = (w1 != 0 ? w1 : w0 - 12) + 12;
    const float rest = h0 - h1 - 2 * m;
    rect.height = (rest != 0 ? rest : h0 - 4) + 4;
    rect.x = (w0 - rect.width) * 0.5f + 1;
    rect.y = h1 + m - 3;
    return rect;
}

void ElementImage::buildLabel() {
    const float w0 = size(layers_[LayerFrame].rect.width), h0 = size(layers_[LayerFrame].rect.height);
    const float w1 = size(layers_[LayerPicture].rect.width), h1 = size(layers_[LayerPicture].rect.height);
    labelRect_ = labelRectFor(w0, h0, w1, h1);
    const ElementImagesManager2* manager = getImagesManager();
    labelColor_ = manager ? manager->getFrameColor(kind_) : 0xFF000000u;

    std::string text;
    if (info_) {
        // A ghost shows the word for locked in place of its name, and a kind not listed here gets
        // an empty label. A picture without a record shows its name whatever its kind.
        switch (kind_) {
            case kFrameGhost: text = translated("LOCKED"); break;
            case kFrameSolid:
            case kFrameNoPair:
            case kFrameFinal:
            case kFrameDublicate:
            case kFrameTransparency:
            case kFrameSubstrate: text = translated(elementName_); break;
            default: break;
        }
    } else {
        text = translated(elementName_);
    }

    if (!font_) loadFonts();
    labelLevel_ = 0;
    if (!font_) {
        labelText_ = text;  // not drawn without a font
        return;
    }
    const int32_t width = static_cast<int32_t>(labelRect_.width);
    int32_t height = 0;
    // a smaller font where the name is too tall for its band, or where a word of it is wider
    // than the band (lines break only between words)
    labelText_ = wrapText(text, font_, width, 0, nullptr, &height);
    if ((static_cast<float>(height) > labelRect_.height || widestWord(text, font_) > width) && smallerFont_) {
        height = 0;
        labelText_ = wrapText(text, smallerFont_, width, 0, nullptr, &height);
        labelLevel_ = 1;
        // The second step down tests against two lines of the smaller font, not against the band:
        // with a line height of 10, a wrapped height of 30 exceeds 20 and moves to the smallest
        // font.
        if (smallestFont_ && (static_cast<float>(height) > 2 * smallerFont_->getLineHeight() ||
                              widestWord(text, smallerFont_) > width)) {
            labelText_ = wrapText(text, smallestFont_, width, 0, nullptr, &height);
            labelLevel_ = 2;
        }
    }
}

// Takes the larger of the two ratios for both axes, so the proportions hold but one axis may reach
// past the widget: a 100 by 80 frame layer in a 50 by 60 widget gets 0.75 and is drawn 75 wide.
// Without a usable frame size the scale is 1.
float ElementImage::drawScale() const {
    const float w0 = size(layers_[LayerFrame].rect.width), h0 = size(layers_[LayerFrame].rect.height);
    float s = 0;
    bool any = false;
    if (w0 > 0) {
        s = std::max(s, frame_.width / w0);
        any = true;
    }
    if (h0 > 0) {
        s = std::max(s, frame_.height / h0);
        any = true;
    }
    if (!any || !std::isfinite(s)) return 1.0f;
    return s;
}

void ElementImage::drawLayer(const ImageRect& layer, float x, float y) {
    if (!layer.image) return;
    const ofRectangle source = Flip::flipRectangle(layer.rect, this);
    layer.image->drawSubsection(x, y, layer.rect.width, layer.rect.height, source.x, source.y, source.width,
                                source.height);
}

void ElementImage::drawSelf() {
    if (info_) {
        const int now = recordKind();
        // A ghost with a non-zero ghostTime is refreshed on each draw, even when its kind has not
        // changed.
        if (now != kind_ || (kind_ == kFrameGhost && info_->ghostTime != 0)) {
            kind_ = now;
            refresh();
        }
        kind_ = now;
    }
    const float s = drawScale();
    ofPushMatrix();
    ofScale(s, s, 1);
    ofSetColor(255, 255, 255, 255);
    const bool transparent = kind_ == kFrameTransparency;
    const ImageRect& frame = layers_[LayerFrame];
    if (substrate_ && info_ && layers_[LayerSubstrate].image) {
        Application* app = Application::instance();
        const GroupImagesManager* groups = app ? PlayfieldModule::of(*app).getGroupImagesManager() : nullptr;
        setColour(groups ? groups->getGroupColor(info_->group) : 0xFFFFFFFFu);
        layers_[LayerSubstrate].image->draw(frame.rect.x, frame.rect.y, frame.rect.width, frame.rect.height);
        // Back to white, or the group's colour would tint the layers that follow.
        ofSetColor(255, 255, 255, 255);
    }
    if (!transparent) {
        drawLayer(layers_[LayerShadow], 0, 0);
        drawLayer(frame, 0, 0);
    }
    drawLayer(layers_[LayerPicture], pictureOffset_.x, pictureOffset_.y);
    if (labelShown_) drawLabel();
    if (!transparent) drawLayer(layers_[LayerOverflow], 0, 0);
    if (isSelected()) drawLayer(layers_[LayerSelect], 0, 0);
    if (info_ && info_->quest) {
        ofSetColor(255, 255, 255, 255);
        drawLayer(layers_[LayerExtra], 0, 0);
    }
    ofPopMatrix();
}

// Gives the label's area in the widget's own coordinates, with drawLabel's choice of font, so the
// two must change together. A band lower than one line grows evenly up and down: with a line of
// 20, a band of 14 moves up 3. The extra 1 makes room for the shadow, which lies one unit right
// and down.
ofRectangle ElementImage::captionBox() const {
    if (!labelShown_ || labelText_.empty()) return ofRectangle();
    ScalingFont* font = font_;
    if (labelLevel_ == 2 && smallestFont_)
        font = smallestFont_;
    else if (labelLevel_ > 0 && smallerFont_)
        font = smallerFont_;
    ofRectangle box = labelRect_;
    if (font) {
        ScalingTextFont adapter(*font);
        const float line = static_cast<float>(adapter.lineHeightUnits());
        if (line > box.height) {
            box.y -= (line - box.height) / 2;
            box.height = line;
        }
    }
    const float s = drawScale();
    return ofRectangle(box.x * s, box.y * s, (box.width + 1) * s, (box.height + 1) * s);
}

void ElementImage::drawLabel() {
    ScalingFont* font = font_;
    if (labelLevel_ == 2 && smallestFont_)
        font = smallestFont_;
    else if (labelLevel_ > 0 && smallerFont_)
        font = smallerFont_;
    if (!font) return;
    // a dark shadow under the light name keeps it readable on light and dark grounds alike
    ofRectangle shadow = labelRect_;
    shadow.x += 1;
    shadow.y += 1;
    layoutText(0x222, font, shadow, labelText_, false, kLabelShadowColor, 0);
    layoutText(0x222, font, labelRect_, labelText_, false, labelColor_, 0);
    // drawSelf draws more layers after the label, and they need white again.
    ofSetColor(255, 255, 255, 255);
}
