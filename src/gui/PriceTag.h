#pragma once
// A price: a line of text with a currency icon in front of it (tag "PriceTag"). The text is
// held by an embedded label named "price" that is not a child (the tag places and draws it);
// the icon is an embedded image widget named "tag", a child at z 0. The icon is as high as
// the label's line (the font's line when the label gives none), keeps the picture's
// proportions and stands kIconGap of its height apart from the text (a picture drawn to its
// edges never covers the first digit).
//
// XML (after the common widget attributes): font, color, lineHeight, align, text (a
// localisation key) as for "Text"; space (extra x offset of the text); price_icon (the icon
// picture, "shop/lightning.png" by default).
//
// The icon is acquired when the widget's textures are loaded and released with them;
// releasing also forgets a custom icon. A tag is ready to show a price once its icon is
// loaded.
#include <string>

#include "gui/JImage.h"
#include "gui/Label.h"
#include "gui/Widget.h"

class PriceTag : public Widget {
public:
    static const char* const kDefaultIcon;  // "shop/lightning.png"
    static constexpr float kIconGap = 0.15f;  // room between the icon and the text, in icon heights

    PriceTag();
    ~PriceTag() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void drawSelf() override;
    void loadTextures(bool inBackground) override;
    void releaseTextures() override;
    void layoutChildren() override;
    // The width reaches the end of the text as well as the icon's.
    bool fitToChildren(bool visibleOnly) override;

    // With localise the text is a localisation key.
    virtual void setText(bool localise, const std::string& text);
    // An empty name means the default icon.
    void setIcon(const std::string& name);
    // The icon is loaded.
    bool isReady() const { return imagesLoaded_; }

    const std::string& getIcon() const { return iconName_; }
    Label& getLabel() { return label_; }
    JImage& getIconImage() { return tag_; }
    const ofPoint& getTextPosition() const { return textPos_; }
    const ofPoint& getIconPosition() const { return iconPos_; }

protected:
    ofPoint textPos_;
    ofPoint iconPos_;
    float space_ = 0;
    std::string iconName_;
    Label label_;
    JImage tag_;
    bool imagesLoaded_ = false;
    // The name the shown icon was acquired under.
    std::string acquiredIcon_;

private:
    void acquireIcon();
    void releaseIcon();
};
