#pragma once
// Two small widgets of the shop page.
//
// WidgetArrange ("WidgetArrange") lays out the children of a container in rows: left to
// right with the horizontal gap of "spring" ("x,y"; one number gives both), a new row when
// the next child would pass the container's width (the row advances by that child's height
// plus the vertical gap, so a child wider than the container starts a new row even as the
// first one), and then fits the container around them. The container ("container") is
// searched at any depth below the arrange widget's parent. Before laying out, each child
// that stands for an in-app product shows its "is_action" child while the product's bonus
// runs and its "default" child otherwise; the starter-kit entry ("inappStarterKit") stands
// for the product of the key "mana200" once the starter-kit offer has closed. It arranges
// when prepared and after every purchase ("event_inapp_buy"); without a parent or a container
// it does nothing.
//
// SynergyWidget ("SynergyWidget") shows the light power through its direct child "_mask" (a
// progress bar set to 1 - percent / 100). A drop of the power keeps the larger old value
// shown until the reaction page posts "pentagram_power_changed_d"; then the shown value
// closes 2.6 % of the remaining distance each frame. Leaving the page shows the new value
// from the next preparation on.
//
// Main thread only.
#include <string>

#include "core/EventListener.h"
#include "gui/Widget.h"
#include "ofTypes.h"

class ProgressBarWidget;

class WidgetArrange : public Widget, public EventListener {
public:
    WidgetArrange();
    ~WidgetArrange() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    bool onEvent(Event* event) override;
    void arrange();

    const ofPoint& getSpring() const { return spring_; }

private:
    void switchSaleMarkers(Widget* container);

    std::string containerName_;
    ofPoint spring_{0, 0, 0};
};

class SynergyWidget : public Widget, public EventListener {
public:
    // Where the light power percentage comes from; null: the game flow (tests set their own).
    using PercentSource = int (*)();
    static void setPercentSource(PercentSource source);

    SynergyWidget();
    ~SynergyWidget() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void update(double& elapsed) override;
    void deactivate() override;
    bool onEvent(Event* event) override;

    float getShownPercent() const { return shownPercent_; }
    int getTargetPercent() const { return targetPercent_; }
    bool isEasing() const { return easing_; }

private:
    ProgressBarWidget* mask();

    int startPercent_ = 0;
    int targetPercent_ = 0;
    float shownPercent_ = 0;
    bool easing_ = false;
};
