/*
 * Offers light power in exchange for an advertisement or mana, and credits the light when an
 * advertisement returns. The box reads its prices and counts in prepare(), then update() redraws
 * the texts, closes the box once the light is full and polls for advertisements; the answers
 * arrive as events and switch the advertisement buttons. Light is read and written through
 * PentagramLightSource::current(), which works on GameFlow unless another source is set. An
 * advertisement click just posts a request: AdGlowListener, which outlives the box, adds the light
 * when the return event comes.
 */
#include "playfield/MessageBoxPentagram.h"

#include <cmath>
#include <functional>
#include <limits>

#include "app/Application.h"
#include "app/Config.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/GameFlow.h"
#include "game/HintDialog.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "gui/Label.h"
#include "shop/BonusChecker.h"
#include "utils/XmlUtils.h"
#include "utils/json/JsonDocument.h"
#include "ofLog.h"

// --- PentagramLightSource ----------------------------------------------------------------------

namespace {

PentagramLightSource* pentagramSource = nullptr;

// The fallback stands in for a missing configuration store, not for a missing key, whose value is
// whatever getUInt() gives.
uint32_t pentagramConfigUInt(const std::string& key, uint32_t fallback) {
    Config* config = Commodity::config();
    return config ? config->getUInt(key) : fallback;
}

Commodity* pentagramCommodity(const std::string& name) {
    Commodities* registry = Commodities::instance();
    return registry ? registry->get(name) : nullptr;
}

// A light value as the title and the full test take it: one byte, a zero step counting as 1.
uint32_t pentagramByte(uint32_t value) { return value % 256; }
// Used as a divisor, so it must not be 0: an increment of 256 has a low byte of 0 and also becomes
// 1.
uint32_t pentagramStep(uint32_t increment) { return pentagramByte(increment) ? pentagramByte(increment) : 1; }

// A configuration member: an integer, a number with a fraction (truncated), 0 for any other
// type; absent keeps the value.
void pentagramReadMember(JsonDocument& doc, const char* name, int32_t& value) {
    const JsonValue member = doc.getMember(name);
    if (member.isAbsent()) return;
    if (member.getType() == JSON_INT) {
        value = member.asInt();
    } else if (member.getType() == JSON_FLOAT) {
        const double number = std::trunc(static_cast<double>(member.asFloat()));
        // Checked before the cast, because converting a double outside the integer's range is
        // undefined. A NaN fails both comparisons and ends as 0; 2.9 becomes 2 and -2.9 becomes
        // -2.
        const bool inRange = number >= static_cast<double>(std::numeric_limits<int32_t>::min()) &&
                             number <= static_cast<double>(std::numeric_limits<int32_t>::max());
        value = inRange ? static_cast<int32_t>(number) : 0;
    } else {
        // The lower limits applied afterwards decide what this 0 means: a count stays 0, while a
        // mana price of 0 goes back to its default.
        value = 0;
    }
}

// A count or price of the configuration below its lowest is not one: it keeps its default (a
// count below 0 taken as unsigned would wrap the light round, a price below 0 make the glow
// cost more than all mana; a price of 0 would give it away).
void pentagramAtLeast(const char* name, int32_t& value, int32_t lowest, int32_t fallback) {
    if (value >= lowest) return;
    ofLog(OF_ERROR, "message_box_pentagram_config2: \"%s\" is %d; %d is used", name, static_cast<int>(value),
          static_cast<int>(fallback));
    value = fallback;
}

// Light power plus `count` steps, stopped at the top of the counter instead of wrapping round.
uint32_t pentagramAddSteps(uint32_t power, uint32_t increment, uint32_t count) {
    // Even the largest 32-bit operands fit in 64 bits here, so the sum is exact before it is
    // limited. Power 10 with 4 steps of 5 gives 30.
    const uint64_t sum = uint64_t(power) + uint64_t(increment) * uint64_t(count);
    return sum > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max() : uint32_t(sum);
}

void pentagramLabel(Widget* root, const char* name, const std::string& text) {
    if (Label* label = Widget::findLabel(root, name, true)) label->setText(false, text);
}

void pentagramAskForAd() {
    // The record is a local and is valid just while this function runs, so a receiver has to copy
    // what it wants to keep.
    AdPresence request{"glow", false};
    EventDispatcher::instance().post("EVENT_AD_PRESENCE_REQUEST", nullptr, eventRecord(&request));
}

// Walks the whole tree below the widget, including the children of buttons; the widget itself is
// not passed to fn.
void pentagramEachButton(Widget* widget, const std::function<void(JButton*)>& fn) {
    for (Widget* child : widget->children()) {
        if (!child) continue;
        if (JButton* button = dynamic_cast<JButton*>(child)) fn(button);
        pentagramEachButton(child, fn);
    }
}

// Changes the look and the press effects together and leaves the other flags alone.
// onButtonClick() relies on the state name "disabled" set here to refuse a click.
void pentagramSetAdState(JButton* button, bool available) {
    if (!button) return;
    button->setState(available ? std::string() : std::string("disabled"));
    const uint32_t flags = button->getFlags();
    button->setFlags(available ? (flags | JButton::kPressEffects) : (flags & ~JButton::kPressEffects));
}

}  // namespace

// Without a GameFlow the readings are 0 and setPower() does nothing, so the box can still be laid
// out.
uint32_t PentagramLightSource::power() {
    GameFlow* flow = GameFlow::instance();
    return flow ? flow->getLightPower() : 0;
}

uint32_t PentagramLightSource::increment() {
    GameFlow* flow = GameFlow::instance();
    return flow ? flow->getLightIncrement() : 0;
}

uint32_t PentagramLightSource::maxPower() { return pentagramConfigUInt("lightpower_max_power", 100); }

int64_t PentagramLightSource::rechargeTimeLeft() {
    GameFlow* flow = GameFlow::instance();
    return flow ? flow->getLightRechargeTimeLeft() : 0;
}

void PentagramLightSource::setPower(uint32_t power) {
    if (GameFlow* flow = GameFlow::instance()) flow->setLightPower(power);
}

PentagramLightSource& PentagramLightSource::current() {
    static PentagramLightSource gameFlowSource;
    return pentagramSource ? *pentagramSource : gameFlowSource;
}

// The source is not owned and must live as long as it is set; null returns to the GameFlow one.
void PentagramLightSource::set(PentagramLightSource* source) { pentagramSource = source; }

// --- MessageBoxPentagram -----------------------------------------------------------------------

const char* const MessageBoxPentagram::kLayout = "message_box/message_box_pentagram.xml";

MessageBoxPentagram::MessageBoxPentagram() : JMessageBox(kLayout) {}

// Needed for a box destroyed without unload(), which would otherwise leave its pointer with the
// dispatcher.
MessageBoxPentagram::~MessageBoxPentagram() { stopListening(); }

void MessageBoxPentagram::readConfiguration() {
    // The defaults are set first because an absent member keeps its value, and so that a second
    // prepare() does not start from the figures of the first.
    adGlow_ = 1;
    manaGlow_ = 4;
    manaGlowPrice_ = 200;
    Config* config = Commodity::config();
    if (config) {
        JsonDocument doc(config->getString("message_box_pentagram_config2"));
        // Keep these names as spelled, with underscore or hyphen: a name that is not found
        // silently leaves the default.
        pentagramReadMember(doc, "button_1_glow", adGlow_);
        pentagramReadMember(doc, "button_2-glow", manaGlow_);
        pentagramReadMember(doc, "button_2-mana", manaGlowPrice_);
    }
    pentagramAtLeast("button_1_glow", adGlow_, 0, 1);
    pentagramAtLeast("button_2-glow", manaGlow_, 0, 4);
    pentagramAtLeast("button_2-mana", manaGlowPrice_, 1, 200);
    Commodity* light = pentagramCommodity("light3");
    fullLightPrice_ = light ? readConfigIntByStoredKey(light->getDefinition()) : 0;
}

void MessageBoxPentagram::prepare() {
    const Watch self = watch();
    JMessageBox::prepare();
    if (!self) return;
    // Must come before refreshTexts(), which shows the prices and counts read here.
    readConfiguration();
    refreshTexts();
    refreshTimer();
    // Creates the listener on first use, so it is registered before an advertisement can be asked
    // for from this box.
    AdGlowListener::instance();
    pentagramEachButton(this, [this](JButton* button) { button->setDelegate(this); });
    // Removed first so that preparing the box again leaves one registration, not two.
    EventDispatcher::instance().removeListenerFrom("EVENT_AD_PRESENCE_RESPONSE", this);
    EventDispatcher::instance().addListener("EVENT_AD_PRESENCE_RESPONSE", this);
    adButton_ = dynamic_cast<JButton*>(findChild("button_1", true));
    adBottomButton_ = dynamic_cast<JButton*>(findChild("button_bottom", true));
    closeShown_ = dynamic_cast<JButton*>(findChild("close", true));
    if (JButton* close = closeShown_.get()) close->setVisible(false);
    refreshAdButtons();
    // Comes after the buttons are looked up, so an answer that arrives during the post already
    // finds them. Listeners run foreign code, hence the check on self before the next use of the
    // box.
    requestAdPresence();
    if (!self) return;
    report({"open"});
}

void MessageBoxPentagram::unload() {
    // Stops the answers before the base class unloads the widgets that refreshAdButtons() would
    // touch.
    stopListening();
    JMessageBox::unload();
}

void MessageBoxPentagram::refreshTexts() {
    PentagramLightSource& light = PentagramLightSource::current();
    // The title counts whole steps, not units of light: power 53 of 100 with a step of 5 reads
    // "10/20".
    const uint32_t step = pentagramStep(light.increment());
    const uint32_t current = pentagramByte(light.power()) / step;
    const uint32_t maximum = pentagramByte(light.maxPower()) / step;
    pentagramLabel(this, "title", std::to_string(current) + "/" + std::to_string(maximum));
    pentagramLabel(this, "button_2_text", std::to_string(manaGlowPrice_));
    pentagramLabel(this, "button_3_text", std::to_string(fullLightPrice_));
    pentagramLabel(this, "button_1_desc", "+" + std::to_string(adGlow_));
    pentagramLabel(this, "button_bottom_desc", "+" + std::to_string(adGlow_));
    pentagramLabel(this, "button_2_desc", "+" + std::to_string(manaGlow_));
}

void MessageBoxPentagram::refreshTimer() {
    const int64_t seconds = PentagramLightSource::current().rechargeTimeLeft();
    // Stays empty when no time is left, which clears both labels.
    std::string text;
    if (seconds > 0) {
        const TimeFormatKeys keys("FORMAT_TIME_DAYS_HOURS", "FORMAT_TIME_HOURS_MINUTES",
                                  "FORMAT_TIME_MINUTES_SECONDS", "FORMAT_TIME_SECONDS");
        text = formatDuration(keys, seconds, 0);
    }
    pentagramLabel(this, "time", text);
    pentagramLabel(this, "button_4_text", text);
}

void MessageBoxPentagram::update(double& elapsed) {
    const Watch self = watch();
    JMessageBox::update(elapsed);
    if (!self) return;
    refreshTexts();
    refreshTimer();
    if (Application::instance()) {
        PentagramLightSource& light = PentagramLightSource::current();
        const uint32_t step = pentagramStep(light.increment());
        // Compares whole steps as the title does, so a remainder smaller than a step counts as
        // full: with a step of 5, power 100 of 103 is 20 of 20 and closes the box.
        if (pentagramByte(light.power()) / step == pentagramByte(light.maxPower()) / step) {
            dismiss();
            if (!self) return;
        }
    }
    // Elapsed time is in milliseconds and the timer in seconds. The poll happens on the update
    // after the timer has run out, so polls lie at least a second apart.
    if (pollTimer_ > 0) {
        pollTimer_ -= elapsed / 1000.0;
    } else {
        pollTimer_ = 1.0;
        requestAdPresence();
        if (!self) return;
        refreshAdButtons();
    }
}

void MessageBoxPentagram::refreshAdButtons() {
    pentagramSetAdState(adButton_.get(), adAvailable_);
    pentagramSetAdState(adBottomButton_.get(), adAvailable_);
    // Without an advertisement the close button shows at once; with one it appears after the
    // player has pressed an advertisement button.
    if (JButton* close = closeShown_.get()) close->setVisible(adAvailable_ ? adAsked_ : true);
}

void MessageBoxPentagram::requestAdPresence() { pentagramAskForAd(); }

bool MessageBoxPentagram::onEvent(Event* event) {
    if (!event || event->name() != "EVENT_AD_PRESENCE_RESPONSE") return false;
    // An answer without a record leaves the last known availability. The result is false even when
    // the answer was used.
    if (const AdPresence* answer = event->record<AdPresence>()) {
        adAvailable_ = answer->available;
        refreshAdButtons();
    }
    return false;
}

// Returns false without taking anything when the mana falls short; an amount equal to the price is
// enough. With unlimited mana the purchase succeeds even if there is no mana commodity.
bool MessageBoxPentagram::payMana(uint32_t price) {
    Commodity* mana = pentagramCommodity("mana");
    Config* config = Commodity::config();
    const bool unlimited = config && config->getBool("mana_unlimited_purchased");
    if (!unlimited && !(mana && mana->getAmount() >= price)) return false;
    // the mana commodity itself takes nothing while mana is unlimited
    if (mana) mana->consume(price);
    return true;
}

// Opening and clicks share this one event; the first entry tells them apart, being "open" or the
// button's name.
void MessageBoxPentagram::report(const std::vector<std::string>& list) {
    EventDispatcher::instance().post("event_messagebox_pentagram_open", this, &list);
}

void MessageBoxPentagram::onButtonClick(JButton* button) {
    if (!button) return;
    const Watch self = watch();
    // Copied because the name is still needed after dismiss(), when the button may no longer
    // exist.
    const std::string name = button->getName();
    std::vector<std::string> list{name};
    if (name == "button_1" || name == "button_bottom") {
        if (button->getState() == "disabled") return;
        report(list);
        if (!self) return;
        // The same "glow:" form that AdGlowListener::parseGlow() reads, so a count of 1 travels as
        // "glow:1". No light is added here.
        const std::string glow = "glow:" + std::to_string(adGlow_);
        // Set before the post, so an answer arriving during it already lets the close button show.
        adAsked_ = true;
        EventDispatcher::instance().post("event_ad_glow_clicked", nullptr, &glow);
        return;
    }
    if (name == "close") {
        dismiss();
    } else if (name == "button_2" || name == "button_3") {
        const bool glow = name == "button_2";
        const uint32_t price = glow ? static_cast<uint32_t>(manaGlowPrice_) : fullLightPrice_;
        PentagramLightSource& light = PentagramLightSource::current();
        if (payMana(price)) {
            if (glow) {
                // The light is paid for by now, and manaGlow_ is read before dismiss() can end the
                // box.
                light.setPower(pentagramAddSteps(light.power(), light.increment(), static_cast<uint32_t>(manaGlow_)));
                dismiss();
            } else {
                dismiss();
                // light refers to the source and not to the box, so it can still be used after
                // dismiss().
                light.setPower(light.maxPower());
                dismiss();
                BonusPack pack;
                BonusPackItem item;
                item.commodity = pentagramCommodity("light3");
                item.amount = 1;
                // Without the commodity showReward() is called with an empty pack.
                if (item.commodity) pack.items.push_back(item);
                BonusChecker::showReward(nullptr, &pack, "SHOP_INAPP_SUCCESS_MESSAGE");
            }
        } else {
            // Added to the click's report, so a purchase that failed for lack of mana reads as the
            // button's name followed by this entry.
            list.emplace_back("go_to_ShopMoney");
            dismiss();
            if (Application* app = Application::instance()) app->changeLayout("ShopMoney", std::string());
        }
    } else if (name == "button_4") {
        if (button->getState() == "disabled") return;
        dismiss();
    }
    // The report names the box as sender, so it is left out if closing or changing the layout
    // destroyed the box.
    if (!self) return;
    report(list);
}

// --- AdGlowListener ----------------------------------------------------------------------------

AdGlowListener& AdGlowListener::instance() {
    // Lives until the program ends, so light is credited even if the box was closed while the
    // advertisement ran.
    static AdGlowListener listener;
    return listener;
}

AdGlowListener::AdGlowListener() { EventDispatcher::instance().addListener("event_ad_glow_return", this); }

AdGlowListener::~AdGlowListener() { stopListening(); }

// Accepts the prefix followed by digits alone: "glow:3" gives 3, while "glow:", "glow:-1" and
// "glow:3x" are refused. On failure count is 0.
bool AdGlowListener::parseGlow(const std::string& text, uint32_t& count) {
    count = 0;
    static const std::string prefix = "glow:";
    if (text.size() <= prefix.size() || text.compare(0, prefix.size(), prefix) != 0) return false;
    uint64_t value = 0;
    for (std::size_t i = prefix.size(); i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        // Tested after each digit, so a long row of digits is refused before the 64-bit value
        // could overflow.
        if (value > std::numeric_limits<uint32_t>::max()) return false;
    }
    count = static_cast<uint32_t>(value);
    return true;
}

bool AdGlowListener::onEvent(Event* event) {
    if (!event || event->name() != "event_ad_glow_return" || !Application::instance()) return false;
    uint32_t count = 0;
    if (const std::string* text = event->text(); text && parseGlow(*text, count)) {
        PentagramLightSource& light = PentagramLightSource::current();
        // The count comes from the text but the size of a step is the increment at the time of
        // return, not at the click.
        light.setPower(pentagramAddSteps(light.power(), light.increment(), count));
    }
    // Asked even when the text was refused, so the buttons learn whether another advertisement is
    // available.
    pentagramAskForAd();
    return true;
}
