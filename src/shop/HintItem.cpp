/*
 * Runs a hint button group: amount, caption, recharge timer and the choice between using, buying
 * and watching an ad. Preparing it looks up the commodity, wires the buttons, asks over the event
 * bus whether an ad is present, and then draws the state. Later events and recharging frames lead
 * back to refresh, which derives the display from the commodity. Clicks change nothing here; they
 * are posted as events for others to act on.
 */
#include "shop/HintItem.h"

#include <algorithm>
#include <cstdint>

#include "app/Localization.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "game/AdHintListener.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/HintDialog.h"
#include "gui/Label.h"
#include "gui/ProgressBarWidget.h"
#include "utils/XmlUtils.h"

namespace {

// Both visibility switches, the plain one and the one "show_if" drives.
void showBoth(Widget* widget, bool visible) {
    if (!widget) return;
    widget->setVisible(visible);
    widget->setConditionVisible(visible);
}

void showPlain(Widget* widget, bool visible) {
    if (widget) widget->setVisible(visible);
}

}  // namespace

HintItem::HintItem() { AdHintListener::instance().delegate = nullptr; }

HintItem::~HintItem() { stopListening(); }

void HintItem::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    commodityName_ = getXmlAttribute(element, "commodity", std::string());
    description_ = getXmlAttribute(element, "desc", std::string());
}

void HintItem::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    // This subscription must come before checkAdHint, which posts the request and reads the answer
    // that onEvent stores.
    EventDispatcher::instance().addListener("EVENT_AD_PRESENCE_RESPONSE", this);
    Commodities* registry = Commodities::instance();
    // Without a registered commodity the pointer is null and refresh leaves the layout as it is.
    commodity_ = (registry && !commodityName_.empty()) ? registry->get(commodityName_) : nullptr;

    for (const char* name : {"use", "use_d", "buy"})
        if (JButton* button = dynamic_cast<JButton*>(findChild(name, true))) button->setDelegate(this);
    if (Label* desc = findLabel(this, "desc", true)) desc->setText(true, description_);

    const bool ad = checkAdHint();
    if (!self) return;
    if (Widget* panel = findChild("hint_for_ad_" + getName(), true)) {
        if (JButton* button = dynamic_cast<JButton*>(panel->findChild("ad_button", true))) button->setDelegate(this);
        // The ad panel and the use buttons exclude each other. The refresh below sets the plain
        // switch of "use" and "use_d" again from the amount, but it does not touch the condition
        // switch, so that part of the choice made here remains.
        showBoth(panel, ad);
        showBoth(findChild("use", true), !ad);
        showBoth(findChild("use_d", true), !ad);
    }
    refresh();
    EventDispatcher::instance().addListener("commodity_cgf_changed", this);
    EventDispatcher::instance().addListener("event_inapp_config_change", this);
}

void HintItem::unload() {
    if (EventDispatcher::exists()) EventDispatcher::instance().removeListener(this);
    Widget::unload();
}

bool HintItem::checkAdHint() {
    Commodities* registry = Commodities::instance();
    const std::string key = "hint" + getName();
    Commodity* hint = registry ? registry->get(key) : nullptr;
    // Someone who still holds hints of this kind is not offered an ad, and no request is posted.
    if (hint && hint->getAmount() > 0) return false;
    if (!AdHintListener::instance().isAdHintAvailable(key)) return false;
    AdPresence request{getName(), false};
    const Watch self = watch();
    EventDispatcher::instance().post("EVENT_AD_PRESENCE_REQUEST", nullptr, eventRecord(&request));
    // The answer counts only if it arrives while post is running, because adAvailable_ is read
    // straight afterwards. A listener may also have destroyed this widget, hence the watch before
    // the member is read.
    return self ? adAvailable_ : false;
}

void HintItem::update(double& elapsed) {
    const Watch self = watch();
    Widget::update(elapsed);
    // The remaining time moves without an event, so the display is redrawn on each update while
    // the commodity recharges.
    if (self && commodity_ && commodity_->isRecharging()) refresh();
}

void HintItem::refresh() {
    if (!commodity_) return;
    const uint32_t amount = commodity_->getAmount();
    const bool has = amount != 0;
    if (Label* remain = findLabel(this, "remain", true)) remain->setText(false, std::to_string(amount));
    // the caption under the amount in the amount's form ("1 hint", "2 hints"); its key is the
    // one the layout gave it, kept the first time (the label shows the text from then on)
    if (Label* caption = findLabel(this, "text", true)) {
        // While the label still counts as localized, its text is the key. Setting plain text below
        // ends that, so later calls must rely on the kept key instead of reading back the finished
        // caption.
        if (caption->isLocalized()) captionKey_ = caption->getText();
        // The plural lookup gets an int, so a larger unsigned amount is held at INT32_MAX instead
        // of turning negative.
        const int count = static_cast<int>(std::min<uint32_t>(amount, INT32_MAX));
        if (!captionKey_.empty()) caption->setText(false, pluralLocalizedString(count, captionKey_));
    }
    showPlain(findChild("use", true), has);
    showPlain(findChild("use_d", true), !has);
    showPlain(findChild("use_disable", true), !has);

    Label* timer = findLabel(this, "timer", true);
    Widget* text = findChild("text", true);
    ProgressBarWidget* bar = dynamic_cast<ProgressBarWidget*>(findChild("bar", true));
    CommodityHint* hint = dynamic_cast<CommodityHint*>(commodity_);
    // The timer is shown only when no hint is left; a recharge that runs while some remain keeps
    // the caption visible. Timer and caption replace each other in the two branches.
    if (!has && hint && hint->isRecharging()) {
        const int64_t remaining = hint->getRechargeSecondsLeft();
        if (timer) {
            timer->setText(false, formatDuration(kStandardTimeFormat, remaining, timer->getTextColor()));
            timer->setVisible(true);
        }
        showPlain(text, false);
        if (bar) {
            const int64_t d = hint->getRechargeInterval();
            // The bar shows the share of the interval already passed: with 30 of 120 seconds left
            // it stands at 0.75. The remaining time is clamped to the interval to keep the value
            // between 0 and 1, and a zero interval counts as full to avoid dividing by it.
            const double value =
                d == 0 ? 1.0 : 1.0 - static_cast<double>(std::min(std::max<int64_t>(remaining, 0), d)) / static_cast<double>(d);
            bar->setValue(value);
        }
        showPlain(findChild("border_enable", true), true);
        showPlain(findChild("border_disable", true), true);
    } else {
        showPlain(timer, false);
        showPlain(text, true);
        if (bar) bar->layoutParts();
        showPlain(findChild("border_enable", true), has);
        showPlain(findChild("border_disable", true), !has);
    }
}

void HintItem::buttonClicked(JButton* button) {
    if (!button) return;
    const std::string name = button->getName();
    EventDispatcher& bus = EventDispatcher::instance();
    if (name == "use") {
        bus.post("event_artifact_use_hint", this, &commodityName_);
    } else if (name == "buy" || name == "use_d") {
        bus.post("event_artifact_need_buy_hint", this, static_cast<im::FactoryObject*>(this));
    } else if (name.find("ad_button") != std::string::npos) {
        const std::string key = "hint" + getName();
        // The event carries a pointer to a local string, so a listener has to copy the key if it
        // needs it after post returns.
        bus.post("event_ad_hint_clicked", nullptr, &key);
    }
}

bool HintItem::onEvent(Event* event) {
    if (!event) return false;
    const std::string& name = event->name();
    if (name == "commodity_cgf_changed" || name == "event_inapp_config_change") {
        refresh();
    } else if (name == "EVENT_AD_PRESENCE_RESPONSE") {
        const AdPresence* answer = event->record<AdPresence>();
        // Answers for other hint items arrive through the same event, so only the one bearing this
        // widget's name is taken.
        if (answer && answer->name == getName()) adAvailable_ = answer->available;
    }
    return false;
}
