#pragma once
// The button that shows one element group (tag "GroupImage"): the group's cell of the shared
// group-picture sheet, a small badge in the top-right corner telling how many of the group's
// elements are new (1, 2, 3 or more; none for 0), optionally a glowing halo in the group's
// colour and a caption with the group's translated name.
//
// XML (after the button's attributes): group="name" show_badge="1" show_halo="0"
// show_text="0" (numbers; anything but 0 is true).
//
// Made in code for a group name it is sized to the standard group-picture size (the largest
// cell of the group-picture manager, cut to whole units), which is also its layout rectangle,
// and it carries its badge as a child; made by the class factory it has no badge in the tree.
// The halo fades in while the picture grows from 0.8 to 1.0 of the standard size; the
// landscape layouts show no halo (its picture is not even loaded).
//
// Pictures: the group picture belongs to the group-picture manager; the badge and halo
// pictures are acquired from the image manager and given back exactly once (when the textures
// are released, or at the latest when the widget goes). Main thread only.
#include <cstdint>
#include <string>

#include "gui/JButton.h"
#include "core/Lifetime.h"
#include "gui/JImage.h"

class ScalingFont;
class ScalingImage;

class GroupImage : public JButton {
public:
    static const char* const kHaloPicture;  // "interface/group_select.png"
    // Alignment of the caption: centred both ways, positions rounded.
    static constexpr uint32_t kCaptionFlags = 0x222;

    GroupImage();
    // Named by widgetName, or by the group name when that is empty.
    GroupImage(const std::string& group, const std::string& widgetName);
    ~GroupImage() override;

    // The badge picture for a number of new elements ("" for none).
    static std::string badgePicture(int32_t newCount);
    // The caption's rectangle inside a picture of that size.
    static ofRectangle textRect(float width, float height);

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void drawSelf() override;
    // The button's pictures, then the group's picture; the halo picture and colour unless the
    // landscape layouts are in use.
    void loadTextures(bool inBackground) override;
    // Gives back the badge and halo pictures, then the button's.
    void releaseTextures() override;
    // Places the badge in the top-right corner, scaled as the picture is.
    void layoutChildren() override;
    // Keeps the badge in step with the current game's new elements of the group.
    void update(double& elapsed) override;
    // The group picture shown (null before preparation or for an unknown group).
    ScalingImage* getImage() override { return image_; }

    // Reloads for another group (nothing for the same name).
    void setGroup(const std::string& name);
    // Becomes a copy of other: its group, place, size, alpha, rotation and switches.
    void assign(GroupImage* other);
    // Shows the badge picture of that name ("" for none).
    void setBadge(const std::string& name);
    // Wraps the caption into the text rectangle, with the small font when it is too tall, and
    // smaller still (getCaptionScale) when one of its words is wider than the rectangle.
    void layoutText();

    // The halo's strength (0 to 1) for the current size; 0 without a halo picture or when the
    // halo is off.
    float haloAlpha() const;
    // The standard size (x: width, y: height), whole units; 0 without a manager.
    static ofPoint standardSize();

    const std::string& getGroup() const { return group_; }
    const std::string& getBadgeName() const { return badgeName_; }
    // The badge child (null for a picture made by the class factory, or once data removed it).
    JImage* getBadge() const { return badge_.get(); }
    bool isShowBadge() const { return showBadge_; }
    void setShowBadge(bool value) { showBadge_ = value; }
    bool isShowHalo() const { return showHalo_; }
    void setShowHalo(bool value) { showHalo_ = value; }
    bool isShowText() const { return showText_; }
    void setShowText(bool value) { showText_ = value; }
    ScalingImage* getHaloPicture() const { return haloPicture_; }
    uint32_t getHaloColor() const { return haloColor_; }
    const std::string& getCaption() const { return caption_; }
    bool isSmallFont() const { return smallFontUsed_; }
    // Below 1 when a word of the caption is wider than the text box: the caption is drawn that
    // much smaller (down to kSmallestCaptionScale) rather than broken inside the word.
    float getCaptionScale() const { return captionScale_; }
    static constexpr float kSmallestCaptionScale = 0.6f;
    uint32_t getTextColor() const { return textColor_; }

private:
    void loadFonts();
    void releaseBadgePicture();
    void releaseHaloPicture();

    std::string badgeName_;
    // owned by the widget tree as a child: data may remove it like any other child
    Ref<JImage> badge_;
    std::string group_;
    bool showBadge_ = true;
    bool showHalo_ = false;
    ScalingImage* haloPicture_ = nullptr;
    bool haloAcquired_ = false;
    uint32_t haloColor_ = 0xFFFFFFFFu;
    bool showText_ = false;
    ScalingFont* mainFont_ = nullptr;
    ScalingFont* smallFont_ = nullptr;
    bool fontsLoaded_ = false;
    ofRectangle textRectangle_;
    uint32_t textColor_ = 0xFF000000u;
    std::string caption_;
    bool smallFontUsed_ = false;
    float captionScale_ = 1;
};
