#pragma once
// Widgets that keep a commodity's state on screen, refreshed from the event bus:
//
// "ManaWidget": the mana counter. The text "value" shows the amount in its own colour (colour
// markup, no wrapping); the image "icon" stands beside the number by the text's anchor, kIconGap
// units off it (left of a left-anchored text, left of the number's own width in a
// right-anchored one: the width of the number shown, at the size the label draws it) and the
// image "glow" is centred on the
// number. Refreshed on "commodity_cgf_changed" and "blink_mana"; "update_mana_widget" prepares
// it again. A counter made before the commodity registry was loaded looks "mana" up again when
// it is prepared.
//
// "CommodityQuantity" (attribute "commodity"): the text "value" shows the commodity's amount,
// refreshed on every "commodity_cgf_changed".
//
// "FrameItemTimer" (attributes "commodity", "event"): the text "time" counts down to the expiry
// of a frame commodity while it runs (shop state 1 or 2), in the short time format (it stands
// under the frame's picture); refreshed by the named event when the
// commodity sends it; hidden once the frame has expired.
//
// All three subscribe when prepared and leave the bus when unloaded or destroyed. Main thread.
#include <string>

#include "core/EventListener.h"
#include "gui/Widget.h"

class Commodity;
class CommodityFrame;
class Label;

class ManaWidget : public Widget, public EventListener {
public:
    // The room between the icon and the number, in layout units.
    static constexpr int kIconGap = 6;

    ManaWidget();
    ~ManaWidget() override;

    void prepare() override;
    void unload() override;
    bool onEvent(Event* event) override;
    void refresh();

    Commodity* getMana() const { return mana_; }
    int getShownAmount() const { return amount_; }
    // The logical width of the number that the icon and the glow are placed by.
    int numberWidth(Label* value) const;

private:
    Commodity* mana_ = nullptr;  // not owned: the registry's
    int amount_ = 0;
};

class CommodityQuantity : public Widget, public EventListener {
public:
    CommodityQuantity() = default;
    ~CommodityQuantity() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void unload() override;
    bool onEvent(Event* event) override;
    void refresh();

    Commodity* getCommodity() const { return commodity_; }

private:
    Commodity* commodity_ = nullptr;
    Label* value_ = nullptr;  // a child, found when the XML is loaded
};

class FrameItemTimer : public Widget, public EventListener {
public:
    FrameItemTimer() = default;
    ~FrameItemTimer() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void unload() override;
    void update(double& elapsed) override;
    bool onEvent(Event* event) override;
    // Active while the frame runs: shop state 1 or 2.
    void refreshState();

    bool isActive() const { return active_; }
    CommodityFrame* getFrameCommodity() const { return frame_; }

private:
    Label* timeLabel();

    std::string commodityName_;
    std::string eventName_;
    CommodityFrame* frame_ = nullptr;
    bool active_ = false;
};
