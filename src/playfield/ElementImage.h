#pragma once
// The picture of one element as the player sees it: seven layers taken from the element
// pictures (ElementImagesManager2) and a name label, drawn scaled so that the frame covers
// the widget.
//
// Layers: 0 the frame of the shown kind (Transparency takes the Solid frame), 1 the element's
// own picture, 2 the shadow, 3 the extra picture (the element's addition, drawn for quest
// elements), 4 the select border, 5 the substrate (tinted with the group colour; drawn only in
// the titles that use it), 6 the overflow rim. Layers are looked up in refresh and kept as
// picture pointers; drawing only scales and draws them. A bound record decides the kind at
// every draw and rebuilds when it changed (and in every draw while it waits as a ghost).
//
// The label sits under the element picture, 12 units wider than it; a long name falls back
// to the smaller and then the smallest label font when the font "element" is absent.
//
// A picture without a frame (an unknown kind, no description) draws at scale 1; zero sizes
// never divide. Main thread only.
#include <cstdint>
#include <string>

#include "gui/DrawnCaption.h"
#include "playfield/BaseElementImage.h"
#include "playfield/ElementImagesManager2.h"

class ElementImage : public BaseElementImage, public DrawnCaption {
public:
    enum Layer {
        LayerFrame = 0,
        LayerPicture = 1,
        LayerShadow = 2,
        LayerExtra = 3,
        LayerSelect = 4,
        LayerSubstrate = 5,
        LayerOverflow = 6,
        LayerCount = 7
    };

    // Each builds the layers and takes the frame's natural size as its rectangle.
    ElementImage(const std::string& elementName, const std::string& widgetName);
    explicit ElementImage(Game::ElementInfo* info);
    ElementImage(Game::ElementInfo* info, const std::string& widgetName);
    ~ElementImage() override;

    // Builds the layers, the picture offset and the label.
    void refresh() override;
    void drawSelf() override;

    virtual int getFrameKind() const { return kind_; }
    // A bound record replaces the kind at the next draw.
    virtual void setFrameKind(int kind) { kind_ = kind; }
    virtual bool isLabelShown() const { return labelShown_; }
    // Takes effect at the next refresh; drawing follows the flag at once.
    virtual void setLabelShown(bool shown) { labelShown_ = shown; }
    virtual void drawLabel();

    // --- inspection ----------------------------------------------------------------------
    const ImageRect& getLayer(int index) const { return layers_[index < 0 || index >= LayerCount ? 0 : index]; }
    const ofPoint& getPictureOffset() const { return pictureOffset_; }
    const ofRectangle& getLabelRect() const { return labelRect_; }
    // The box the name and its shadow may cover, in the widget's units (the layers' scale
    // applied): the label rectangle, as tall as a line of the name's font at least about its
    // middle (the name is centred in it), and a unit wider and taller for the shadow. Empty
    // while no name is shown.
    ofRectangle captionBox() const override;
    uint32_t getLabelColor() const { return labelColor_; }
    // The colour of the shadow one unit below and right of the name.
    static constexpr uint32_t kLabelShadowColor = 0xD0000000u;
    const std::string& getLabelText() const { return labelText_; }
    int getLabelLevel() const { return labelLevel_; }
    bool hasSubstrate() const { return substrate_; }
    // The uniform scale of the layers for the widget's current size (1 without a frame).
    float drawScale() const;
    // The label rectangle for frame size (w0, h0) and picture size (w1, h1).
    static ofRectangle labelRectFor(float w0, float h0, float w1, float h1);

protected:
    void buildLabel();
    void drawLayer(const ImageRect& layer, float x, float y);
    // The kind the bound record shows now.
    int recordKind() const;

    ImageRect layers_[LayerCount];
    ofPoint pictureOffset_{0, 0, 0};
    ofRectangle labelRect_;
    uint32_t labelColor_ = 0xFF000000u;
    std::string labelText_;
    int kind_ = kFrameSolid;
    int labelLevel_ = 0;
    bool substrate_ = false;
    bool labelShown_ = true;

private:
    void fitToFrame();
};
