/*
 * Fills the hint items from the amounts in Commodities and turns their clicks into a delegate
 * call, a move to the shop or an ad event. HintDialog::prepare subscribes, prepares the items and
 * then hands them its delegate. While an item prepares, it may post a presence request, and
 * HintDialog::onEvent writes the answer into that item's adAvailable, which canShowAdHint reads as
 * soon as the post returns. Later updates read the commodity anew, so the item keeps no amount of
 * its own. A Watch taken before calls that may end the widget tells whether it survived them.
 */
#include "game/HintDialog.h"

#include <cerrno>
#include <cstdlib>

#include "app/Application.h"
#include "app/MessageLists.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "game/AdHintListener.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "gui/Label.h"
#include "gui/ProgressBarWidget.h"
#include "utils/XmlUtils.h"

namespace {

Commodity* findCommodity(const std::string& name) {
    Commodities* registry = Commodities::instance();
    return registry ? registry->get(name) : nullptr;
}

// Both visibility switches: shown only while neither hides the widget.
void show(Widget* widget, bool visible) {
    if (!widget) return;
    widget->setVisible(visible);
    widget->setConditionVisible(visible);
}

// A widget name read as a whole number; 0 when it is not one.
int numberOf(const Widget* widget) {
    if (!widget) return 0;
    const std::string& name = widget->getName();
    if (name.empty()) return 0;
    char* end = nullptr;
    // strtol reports overflow only through errno and does not clear it on success, so an old
    // ERANGE would reject a good name. The bound of one million keeps the cast to int free of loss
    // where long is wider.
    errno = 0;
    const long value = std::strtol(name.c_str(), &end, 10);
    if (end == name.c_str() || errno == ERANGE || value > 1000000 || value < -1000000) return 0;
    return static_cast<int>(value);
}

// For n = 2 the itemID is "hint2", the same text commodityName gives for the item named "2".
std::string shopScrollMessage(int n) {
    return "{\"scrollID\":\"scroll_field\",\"itemID\":\"hint" + std::to_string(n) + "\"}";
}

// NaN (a singular transform) counts as outside.
bool insideFrame(const ofRectangle& r, const ofPoint& p) {
    // The edges belong to the frame: with x 10 and width 100, both 10 and 110 are inside.
    return r.x <= p.x && p.x <= r.x + r.width && r.y <= p.y && p.y <= r.y + r.height;
}

}  // namespace

// --- one item ----------------------------------------------------------------------------------

StaticHintItem::StaticHintItem() = default;

StaticHintItem::~StaticHintItem() = default;

void StaticHintItem::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    // A layout may lack either button: the cast of a null child gives null and the name is passed
    // over.
    for (const char* name : {"use_enable", "buy"}) {
        if (JButton* button = dynamic_cast<JButton*>(findChild(name, true))) button->setDelegate(this);
    }
    // a used-up hint's button only says so: the buy button beside it offers more
    if (JButton* usedUp = dynamic_cast<JButton*>(findChild("use_disable", true))) usedUp->setEnabled(false);
    const bool ad = canShowAdHint();
    if (!self) return;
    if (Widget* panel = findChild("hint_for_ad_" + getName(), true)) {
        if (JButton* button = dynamic_cast<JButton*>(panel->findChild("ad_button", true))) button->setDelegate(this);
        show(findChild("use_enable", true), !ad);
        show(findChild("use_disable", true), !ad);
        show(panel, ad);
    }
    refresh();
}

void StaticHintItem::update(double& elapsed) {
    const Watch self = watch();
    Widget::update(elapsed);
    if (self) refresh();
}

void StaticHintItem::refresh() {
    // an item whose name gives no commodity shows nothing of its own
    Commodity* commodity = findCommodity(commodityName());
    // The widgets then stay as the layout or an earlier call left them.
    if (!commodity) return;
    const uint32_t amount = commodity->getAmount();
    Widget* useEnable = findChild("use_enable", true);
    Widget* useDisable = findChild("use_disable", true);
    show(useEnable, amount > 0);
    show(useDisable, amount == 0);
    if (Label* remain = findLabel(this, "remain", true)) remain->setText(false, std::to_string(static_cast<int32_t>(amount)));

    Widget* disabledText = useDisable ? useDisable->findChild("text", false) : nullptr;
    Widget* iconOn = findChild("icon_on", true);
    Widget* iconOff = findChild("icon_off", true);
    Widget* time = findChild("time", true);
    ProgressBarWidget* bar = dynamic_cast<ProgressBarWidget*>(findChild("bar", true));
    CommodityHint* hint = dynamic_cast<CommodityHint*>(commodity);
    // Three states: with 2 left only icon_on shows; with none left and no recharge only icon_off;
    // with none left while recharging both icons show, and the time replaces the text of the
    // disabled button.
    if (amount == 0 && commodity->isRecharging()) {
        show(disabledText, false);
        show(iconOn, true);
        show(iconOff, true);
        show(time, true);
        const int64_t left = hint ? hint->getRechargeSecondsLeft() : 0;
        if (Label* label = dynamic_cast<Label*>(time)) {
            const TimeFormatKeys keys("FORMAT_TIME_DAYS_HOURS", "FORMAT_TIME_HOURS_MINUTES", "FORMAT_TIME_MINUTES_SECONDS",
                                      "FORMAT_TIME_SECONDS");
            label->setText(false, formatDuration(keys, left, label->getTextColor()));
        }
        if (bar) {
            const int64_t interval = hint ? hint->getRechargeInterval() : 0;
            // With an interval of 600 s and 150 s left the bar stands at 1 - 150/600 = 0.75. A
            // zero interval, also used when the commodity is no CommodityHint, gives a full bar
            // instead of a division by zero.
            bar->setValue(interval != 0 ? 1.0 - static_cast<double>(left) / static_cast<double>(interval) : 1.0);
        }
    } else {
        show(disabledText, true);
        show(iconOn, amount > 0);
        show(iconOff, amount == 0);
        if (bar) bar->layoutParts();
        show(time, false);
    }
}

bool StaticHintItem::canShowAdHint() {
    Commodity* commodity = findCommodity(commodityName());
    // A missing commodity does not end the check here; only an amount that is left does, and then
    // no request is posted.
    if (commodity && commodity->getAmount() != 0) return false;
    if (!AdHintListener::instance().isAdHintAvailable(commodityName())) return false;
    // The request lives on this stack frame, so a listener that needs it after the post must copy
    // it.
    AdPresence request{getName(), false};
    // an ad provider answers during the post (the dialog then sets adAvailable)
    const Watch self = watch();
    EventDispatcher::instance().post("EVENT_AD_PRESENCE_REQUEST", nullptr, eventRecord(&request));
    return self ? adAvailable : false;
}

void StaticHintItem::onButtonClick(JButton* button) {
    if (!delegate || !button) return;
    Widget* parent = button->getParent();
    int n = numberOf(parent);
    // The ad button sits in a panel such as "hint_for_ad_2", whose name does not start with a
    // number and so reads as 0; the number then comes from the panel's parent, the item "2". If
    // neither name gives a number, the click is dropped.
    if (n == 0 && parent) n = numberOf(parent->getParent());
    if (n == 0) return;
    const std::string& name = button->getName();
    if (name == "use_enable") {
        delegate->onHintChosen(n);
    } else if (name == "buy") {
        Application* application = Application::instance();
        if (!application) return;
        application->getMessageLists().add("q_scroll_to_element", shopScrollMessage(n));
        application->changeLayout("Shop", "");
    } else if (name.find("ad_button") != std::string::npos) {
        const std::string text = commodityName();
        // The payload is the commodity name, such as "hint2", not the bare item name of the
        // presence request; the pointer is good only until this function returns.
        EventDispatcher::instance().post("event_ad_hint_clicked", nullptr, &text);
    }
}

// --- the dialog --------------------------------------------------------------------------------

HintDialog::HintDialog(const std::string& file) : Dialog("hint_dialog") {
    setXmlFile(file.empty() ? std::string(kDefaultFile) : file);
}

HintDialog::~HintDialog() { stopListening(); }

void HintDialog::prepare() {
    // subscribed before the items prepare, so that their requests can be answered
    EventDispatcher::instance().addListener("EVENT_AD_PRESENCE_RESPONSE", this);
    const Watch self = watch();
    Dialog::prepare();
    if (!self) return;
    for (const char* name : {"3", "2", "1"}) {
        // The pointer is copied once, so the dialog's delegate must be set before prepare; a later
        // change does not reach the items, whose clicks do nothing while theirs is null.
        if (StaticHintItem* item = dynamic_cast<StaticHintItem*>(findChild(name, false))) item->delegate = delegate;
    }
    EventDispatcher::instance().addListener("event_kill_hint_dialog", this);
    EventDispatcher::instance().post("event_open_hint_dialog", this, nullptr);
}

void HintDialog::unload() {
    EventDispatcher::instance().removeListener(this);
    Dialog::unload();
}

bool HintDialog::touchDown(const ofPoint& point) {
    // A touch during the animation is swallowed, so the touch that opened the dialog cannot close
    // it at once.
    if (isAnimating()) return true;
    const Watch self = watch();
    const bool taken = Dialog::touchDown(point);
    if (!self) return true;
    // Both tests are needed: a child that took the touch keeps the dialog open even outside the
    // frame, and a touch on an empty spot of the box does not close it.
    if (!taken && !insideFrame(getFrame(), point)) dismiss();
    return true;
}

void HintDialog::cancel() {
    // Each step below may end the dialog, so self is tested again before the next one touches it.
    const Watch self = watch();
    beforeCancel();
    if (!self) return;
    if (getParent()) detachFromParent();
    if (!self) return;
    deactivate();
    if (self) unload();
}

bool HintDialog::onEvent(Event* event) {
    if (event->name() == "event_kill_hint_dialog") {
        dismiss();
        return true;
    }
    if (event->name() == "EVENT_AD_PRESENCE_RESPONSE") {
        if (const AdPresence* answer = event->record<AdPresence>()) {
            // The answer finds its item by name, so a name that matches no item changes nothing.
            if (StaticHintItem* item = dynamic_cast<StaticHintItem*>(findChild(answer->name, false)))
                item->adAvailable = answer->available;
        }
        return false;
    }
    return false;
}
