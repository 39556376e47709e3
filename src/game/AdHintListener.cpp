/*
 * Decides whether a hint may be offered for watching an ad, and pays the hint out once the ad has
 * been watched. loadSettings lays the configuration's JSON over records_, and both
 * isAdHintAvailable and useAdHint call it before they look a name up. Availability joins the
 * record's stock with the pause after a purchase, whose stamp onEvent writes into the
 * configuration. A returned ad is passed on as another event when no delegate is set; otherwise
 * the commodity is raised, the stock lowered and the delegate told.
 */
#include "game/AdHintListener.h"

#include <algorithm>

#include "app/Application.h"
#include "app/Config.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/HintDialog.h"
#include "utils/WallClock.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

namespace {
Config* adHintConfig() {
    Application* application = Application::instance();
    return application ? application->getConfig() : nullptr;
}

// Stamps and comparisons here share this one clock, so their differences stay meaningful.
int64_t nowSeconds() { return Commodity::currentClock(); }
}  // namespace

AdHintListener& AdHintListener::instance() {
    // made on first use and kept until the process ends
    static AdHintListener* listener = new AdHintListener();
    return *listener;
}

AdHintListener::AdHintListener() {
    EventDispatcher::instance().addListener("event_ad_hint_return", this);
    EventDispatcher::instance().addListener("event_inapp_buy", this);
}

AdHintListener::~AdHintListener() { stopListening(); }

void AdHintListener::loadSettings() {
    Config* config = adHintConfig();
    if (!config) return;
    const std::string text = config->getString("ad_hints_config");
    if (text.empty() || text == "{}") return;
    JsonDocument json(text);
    for (JsonValue hint = json.getRoot().firstChild(); !hint.isAbsent(); hint = hint.nextSibling()) {
        // A hint named for the first time gets a default record, disabled and with nothing
        // waiting.
        AdHintSettings& record = records_[hint.getName()];
        for (JsonValue member = hint.firstChild(); !member.isAbsent(); member = member.nextSibling()) {
            const std::string key = member.getName();
            // whole numbers as they are, reals truncated, anything else 0
            const uint32_t value = static_cast<uint32_t>(member.asInt());
            if (key == "enabled")
                record.enabled = value != 0;
            else if (key == "max_quantity")
                record.max_quantity = value;
            else if (key == "quantity")
                record.quantity = value;
            else if (key == "resp_rate")
                record.resp_rate = value;
            else if (key == "last_use_time")
                record.last_use_time = value ? int64_t(value) : nowSeconds();
        }
    }
}

bool AdHintListener::isAdHintAvailable(const std::string& name) {
    loadSettings();
    auto found = records_.find(name);
    if (found == records_.end()) return false;
    AdHintSettings& record = found->second;
    const int64_t now = nowSeconds();
    // a rate of 0 refills nothing (it would divide by zero)
    // a clock set back before the last use: the refill goes on from now
    record.last_use_time = wallclock::stampNotAfter(record.last_use_time, now);
    if (record.resp_rate != 0) {
        const int64_t passed = wallclock::secondsSince(record.last_use_time, now);
        const int64_t refill = static_cast<int64_t>(record.quantity) + passed / record.resp_rate;
        // The sum is made in 64 bits and cut to max_quantity before it is narrowed, so it cannot
        // wrap.
        record.quantity = static_cast<uint32_t>(std::min<int64_t>(refill, record.max_quantity));
    }
    Config* config = adHintConfig();
    int64_t lastPurchase = config ? config->getStamp("last_inapp_time") : 0;
    // A purchase stamp later than now would hold the pause until the clock caught up; it is moved
    // to now and written back.
    if (config && wallclock::stampNotAfter(lastPurchase, now) != lastPurchase) {
        lastPurchase = now;
        config->setStamp("last_inapp_time", now);
    }
    const int64_t pause = config ? config->getUInt("ad_hint_inapp_inactive_interval") : 604800;
    // The comparison is strict: with a pause of 100, 100 seconds still block and 101 do not.
    const bool pausePassed = wallclock::secondsSince(lastPurchase, now) > pause;
    return record.enabled && record.quantity > 0 && pausePassed;
}

void AdHintListener::useAdHint(const std::string& name) {
    loadSettings();
    auto found = records_.find(name);
    if (found == records_.end()) return;
    // The test keeps the unsigned count from wrapping from 0 to 4294967295.
    if (found->second.quantity > 0) --found->second.quantity;
    found->second.last_use_time = nowSeconds();
}

bool AdHintListener::onEvent(Event* event) {
    if (event->name() == "event_inapp_buy") {
        if (Config* config = adHintConfig()) config->setStamp("last_inapp_time", nowSeconds());
        return false;
    }
    if (event->name() != "event_ad_hint_return") return false;
    const std::string* text = event->text();
    // The name may come as a string or as C text; with neither it is empty.
    const std::string hintName = text ? *text : std::string(event->cText() ? event->cText() : "");
    Commodities* registry = Commodities::instance();
    Commodity* hint = registry ? registry->get(hintName) : nullptr;
    if (!delegate) {
        EventDispatcher::instance().post("event_artifact_use_hint", this, &hintName);
        return true;
    }
    if (!hint) return false;
    hint->add(1, false);
    useAdHint(hintName);
    // The fifth character of a five-character name is the number handed over: "hint3" gives 3,
    // while "hint12" is too long and tells the delegate nothing.
    if (hintName.size() == 5 && delegate) {
        const char kind = hintName[4];
        if (kind >= '0' && kind <= '9') delegate->onHintChosen(kind - '0');
    }
    return true;
}
