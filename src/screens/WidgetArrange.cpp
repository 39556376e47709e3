/*
 * Lays out a sibling container's children in wrapping rows and eases a masked bar towards a light
 * percentage. The arranging widget finds the container by name under its own parent, switches each
 * entry between its sale and plain look, then places the entries; this runs at prepare and again
 * after a purchase event. The bar widget keeps a start, a target and a shown percentage: one event
 * sets the first two, a second one starts the easing, and update moves the shown value.
 */
#include "screens/WidgetArrange.h"

#include <algorithm>
#include <cmath>

#include "app/Application.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "game/GameFlow.h"
#include "gui/ProgressBarWidget.h"
#include "shop/InAppManager.h"
#include "shop/ShopModule.h"
#include "tinyxml.h"
#include "utils/StringUtils.h"

namespace {

InAppManager* arrangePurchases() {
    return ShopModule::currentInAppManager();
}

// While set, this replaces the game flow as the origin of the percentage for every SynergyWidget;
// null goes back to the flow.
SynergyWidget::PercentSource g_percentSource = nullptr;

int currentLightPercent() {
    if (g_percentSource) return g_percentSource();
    GameFlow* flow = GameFlow::instance();
    return flow ? flow->getLightPercent() : 0;
}

}  // namespace

// --- WidgetArrange -----------------------------------------------------------------------------

WidgetArrange::WidgetArrange() { EventDispatcher::instance().addListener("event_inapp_buy", this); }

WidgetArrange::~WidgetArrange() { stopListening(); }

void WidgetArrange::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (!element) return;
    if (const char* name = element->Attribute("container")) containerName_ = name;
    if (const char* spring = element->Attribute("spring")) {
        spring_ = stringToPoint(spring);
        // a gap that is not a finite number counts as none
        if (!std::isfinite(spring_.x)) spring_.x = 0;
        if (!std::isfinite(spring_.y)) spring_.y = 0;
        spring_.z = 0;
    }
}

void WidgetArrange::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (self) arrange();
}

bool WidgetArrange::onEvent(Event* event) {
    if (event && event->name() == "event_inapp_buy") arrange();
    return false;
}

void WidgetArrange::switchSaleMarkers(Widget* container) {
    InAppManager* manager = arrangePurchases();
    for (Widget* child : container->children()) {
        Widget* entry = child;
        std::string name = child->getName();
        // With the kit offer closed, the entry is judged by the "mana200" product instead: both
        // the name and the widget whose markers are switched become that product's. If either
        // lookup fails, the kit entry keeps its own name and markers.
        if (name == "inappStarterKit" && !isStarterKitOfferOpen() && manager) {
            const InAppManager::Product* standIn = manager->getProductByKey("mana200");
            const InAppManager::Product* product = standIn ? manager->getProductById(standIn->id) : nullptr;
            if (product) {
                name = product->id;
                entry = child->findChild(name, false);
            }
        }
        if (!entry) continue;  // the kit entry holds no child for the stand-in product
        const InAppManager::Product* product = manager ? manager->getProductById(name) : nullptr;
        // Without a manager or a known product the entry counts as not on sale, so "default" is
        // shown.
        const bool active = product && manager->isBonusActive(*product);
        if (Widget* sale = entry->findChild("is_action", false)) sale->setVisible(active);
        if (Widget* plain = entry->findChild("default", false)) plain->setVisible(!active);
    }
}

void WidgetArrange::arrange() {
    Widget* parent = getParent();
    Widget* container = (parent && !containerName_.empty()) ? parent->findChild(containerName_, true) : nullptr;
    if (!container) return;
    switchSaleMarkers(container);
    // Read once before the loop, since the closing fitToChildren may change the container's frame.
    const float width = container->getFrame().width;
    float x = 0;
    float y = 0;
    for (Widget* child : container->children()) {
        child->fitToChildren(false);
        const ofRectangle frame = child->getFrame();
        // An exact fit stays in the row. With width 300, gap 10 and entries 140 wide, the second
        // ends at 290 and the third, starting at 300, wraps to x 0.
        if (width < x + frame.width) {
            x = 0;
            y += frame.height + spring_.y;
        }
        child->setPosition(x, y);
        x += frame.width + spring_.x;
    }
    container->fitToChildren(false);
}

// --- SynergyWidget -----------------------------------------------------------------------------

void SynergyWidget::setPercentSource(PercentSource source) { g_percentSource = source; }

SynergyWidget::SynergyWidget() {
    EventDispatcher& bus = EventDispatcher::instance();
    bus.addListener("pentagram_power_changed", this);
    bus.addListener("pentagram_power_changed_d", this);
}

SynergyWidget::~SynergyWidget() { stopListening(); }

ProgressBarWidget* SynergyWidget::mask() {
    return dynamic_cast<ProgressBarWidget*>(findChild("_mask", false));
}

void SynergyWidget::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    const int percent = currentLightPercent();
    startPercent_ = percent;
    targetPercent_ = percent;
    shownPercent_ = float(percent);
}

void SynergyWidget::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    // The mask covers what is missing: 30 percent gives a bar value of 0.7.
    if (ProgressBarWidget* bar = mask()) bar->setValue(1.0 - startPercent_ * 0.01);
    shownPercent_ = float(startPercent_);
}

void SynergyWidget::update(double& elapsed) {
    const Watch self = watch();
    Widget::update(elapsed);
    if (!self) return;
    // Each update closes 2.6 percent of the remaining gap, whatever the elapsed time: from 80
    // towards 30 the first step is 1.3, giving 78.7.
    if (easing_) shownPercent_ -= (shownPercent_ - float(targetPercent_)) * 0.013f * 2;
    if (ProgressBarWidget* bar = mask()) bar->setValue(1.0 - double(shownPercent_) * 0.01);
}

void SynergyWidget::deactivate() {
    // Leaving the page settles the change, so the next prepare starts at the target with no easing
    // pending.
    startPercent_ = targetPercent_;
    easing_ = false;
    Widget::deactivate();
}

bool SynergyWidget::onEvent(Event* event) {
    if (!event) return false;
    if (event->name() == "pentagram_power_changed") {
        const int power = currentLightPercent();
        // A drop from 50 to 30 starts at 50 and can ease down; a rise from 30 to 50 starts at 50
        // already, leaving nothing to ease. The shown value takes up the start only at the next
        // prepare.
        startPercent_ = std::max(targetPercent_, power);
        targetPercent_ = power;
    } else if (event->name() == "pentagram_power_changed_d") {
        easing_ = true;
    }
    return false;
}
