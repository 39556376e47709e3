/*
 * Three widgets that keep a commodity's state on screen: an amount with an icon and a glow placed
 * around it, a plain amount, and the time left of a running frame item. Each finds its commodity
 * by name in the registry, draws once in prepare and then listens on the event bus for changes.
 * The timer also counts down in update, between events. Each leaves the bus in unload and again in
 * its destructor, since a listener must not outlive its registration.
 */
#include "shop/CommodityCounters.h"

#include <tinyxml.h>

#include <cstdio>

#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "graphics/ScalingFont.h"
#include "gui/JImage.h"
#include "gui/Label.h"
#include "utils/XmlUtils.h"

namespace {

// Gives null for an empty name or while there is no registry, so callers must be ready to do
// without a commodity.
Commodity* registeredCommodity(const std::string& name) {
    Commodities* registry = Commodities::instance();
    return (registry && !name.empty()) ? registry->get(name) : nullptr;
}

// Asks whether the dispatcher exists first, so a widget unloaded after it is gone does not reach
// for it.
void leaveBus(EventListener* listener) {
    if (EventDispatcher::exists()) EventDispatcher::instance().removeListener(listener);
}

}  // namespace

// --- ManaWidget ---------------------------------------------------------------------------------

ManaWidget::ManaWidget() : mana_(registeredCommodity("mana")) {}

ManaWidget::~ManaWidget() { stopListening(); }

void ManaWidget::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    // made before the registry was loaded: bound now
    if (!mana_) mana_ = registeredCommodity("mana");
    refresh();
    EventDispatcher& bus = EventDispatcher::instance();
    bus.addListener("blink_mana", this);
    bus.addListener("commodity_cgf_changed", this);
    bus.addListener("update_mana_widget", this);
}

void ManaWidget::unload() {
    leaveBus(this);
    Widget::unload();
}

bool ManaWidget::onEvent(Event* event) {
    if (!event) return false;
    const std::string& name = event->name();
    // Both names only redraw, while "update_mana_widget" runs the whole prepare, which also looks
    // mana up again if it was not found before.
    if (name == "commodity_cgf_changed" || name == "blink_mana") refresh();
    else if (name == "update_mana_widget") prepare();
    return false;
}

// Measures the bare digits of amount_, not the label's text, because that text carries colour
// marks. A number 40 wide in the font at a fit scale of 0.5 gives 20; a missing label or font
// gives 0.
int ManaWidget::numberWidth(Label* value) const {
    if (!value) return 0;
    ScalingFont* font = value->getFont();
    if (!font) return 0;
    // the number the label shows, at the size it is drawn (a label fitting its box draws it smaller)
    const std::string number = std::to_string(amount_);
    const float width = ScalingFont::getTextWidth(number.c_str(), font, number.c_str() + number.size(), false);
    return static_cast<int>(width * value->getFitScale());
}

void ManaWidget::refresh() {
    Label* value = findLabel(this, "value", true);
    if (!mana_ || !value) return;
    // Stored before numberWidth is called below, which measures this value.
    amount_ = static_cast<int>(mana_->getAmount());
    value->setNoFormat(true);
    // The longest text takes 39 characters (18 for the opening mark, 11 for the lowest int, 10 for
    // the closing mark), so 64 bytes hold it with its end.
    char text[64];
    std::snprintf(text, sizeof text, "{{color=%08x}}%d{{/color}}", static_cast<unsigned>(value->getTextColor()), amount_);
    value->setText(false, text);
    // measured now, so that the icon stands by the size the number is drawn at
    value->relayout(0, true);

    const int w = numberWidth(value);
    const ofRectangle label = value->getFrame();
    if (JImage* icon = findImage(this, "icon", true)) {
        ofRectangle frame = icon->getFrame();
        // The low four bits of the anchor hold the horizontal part. For 1 the icon stands left of
        // the label's frame, whatever the number's width. For 3 the number ends at the frame's
        // right edge: a label at 100, 80 wide, with a number 30 wide has its digits start at 150,
        // and the icon ends kIconGap before that. Other values leave the icon where it is.
        const int horizontal = value->getAnchor() & 0x0F;
        if (horizontal == 1) {
            frame.x = label.x - kIconGap - frame.width;
            icon->setFrame(frame);
        } else if (horizontal == 3) {
            frame.x = label.x + label.width - static_cast<float>(w) - kIconGap - frame.width;
            icon->setFrame(frame);
        }
    }
    if (JImage* glow = findImage(this, "glow", true)) {
        ofRectangle frame = glow->getFrame();
        const int half = w / 2;  // the half width in whole units
        // Counted from the label's right edge: with a label at 100, 80 wide, and a number 30 wide,
        // the centre is 165, and a glow 50 wide goes to 140.
        const int centre = static_cast<int>(label.x + label.width - static_cast<float>(half));
        frame.x = static_cast<float>(centre) - frame.width / 2;
        glow->setFrame(frame);
    }
}

// --- CommodityQuantity --------------------------------------------------------------------------

CommodityQuantity::~CommodityQuantity() { stopListening(); }

void CommodityQuantity::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    // A missing attribute gives an empty name and so a null commodity, with which refresh leaves
    // the label's text alone.
    commodity_ = registeredCommodity(getXmlAttribute(element, "commodity", std::string()));
    value_ = findLabel(this, "value", true);
}

void CommodityQuantity::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    // the children of a layout loaded after this widget's own XML are found now
    if (!value_) value_ = findLabel(this, "value", true);
    refresh();
    EventDispatcher::instance().addListener("commodity_cgf_changed", this);
}

void CommodityQuantity::unload() {
    leaveBus(this);
    Widget::unload();
}

bool CommodityQuantity::onEvent(Event* event) {
    if (event && event->name() == "commodity_cgf_changed") refresh();
    return false;
}

void CommodityQuantity::refresh() {
    if (!commodity_ || !value_) return;
    value_->setText(false, std::to_string(static_cast<int>(commodity_->getAmount())));
}

// --- FrameItemTimer -----------------------------------------------------------------------------

FrameItemTimer::~FrameItemTimer() { stopListening(); }

void FrameItemTimer::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    commodityName_ = getXmlAttribute(element, "commodity", std::string());
    eventName_ = getXmlAttribute(element, "event", std::string());
    // A commodity of another kind gives null here, just as an unknown name does.
    frame_ = dynamic_cast<CommodityFrame*>(registeredCommodity(commodityName_));
}

Label* FrameItemTimer::timeLabel() { return findLabel(this, "time", true); }

void FrameItemTimer::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    if (!frame_) frame_ = dynamic_cast<CommodityFrame*>(registeredCommodity(commodityName_));
    if (Label* time = timeLabel()) time->setVisible(false);
    // Reset before refreshState, which returns early without a frame; the label then stays hidden
    // and update does nothing.
    active_ = false;
    refreshState();
    if (!eventName_.empty()) EventDispatcher::instance().addListener(eventName_, this);
}

void FrameItemTimer::unload() {
    leaveBus(this);
    Widget::unload();
}

bool FrameItemTimer::onEvent(Event* event) {
    // The event counts only when this timer's own frame sent it. The pointer goes through
    // Commodity first because a base part can have another address than the whole object, and void
    // pointers compare by bare address.
    if (event && frame_ && event->name() == eventName_ && event->sender() == static_cast<void*>(static_cast<Commodity*>(frame_))) refreshState();
    return false;
}

void FrameItemTimer::refreshState() {
    if (!frame_) return;
    float factor = 1.0f;
    int quantity = 0;
    // The call needs both variables for its results, but only the returned state matters here.
    const int state = frame_->getShopState(factor, quantity);
    active_ = state == kShopRunning || state == kShopFull;
    if (Label* time = timeLabel()) time->setVisible(active_);
}

void FrameItemTimer::update(double& elapsed) {
    const Watch self = watch();
    Widget::update(elapsed);
    if (!self || !active_) return;
    Label* time = timeLabel();
    if (!frame_) {
        active_ = false;
        if (time) time->setVisible(false);
        return;
    }
    // in 64 bits: a clock past 2106 would wrap below the stored expiry and count down again
    const int64_t expiry = frame_->expiry();
    const int64_t now = Commodity::now();
    // The timer ends by itself at the expiry, without waiting for an event: with an expiry of
    // 1000, 940 shows 60 seconds left and 1000 hides the label. A later refreshState can switch it
    // on again.
    if (now >= expiry) {
        active_ = false;
        if (time) time->setVisible(false);
        return;
    }
    if (time) time->setText(false, formatDuration(kShortTimeFormat, expiry - now, time->getTextColor()));
}
