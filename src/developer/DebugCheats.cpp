/*
 * Keeps a table from packed access codes to developer actions and runs one when its entry comes
 * with the right confirmation. The constructor turns each value list into a code with makeCode(),
 * and run() packs the entered values the same way before looking them up. Screens go through
 * tryCode(), which uses the table last published with setInstance(). The table holds the
 * application by reference, so the application must outlive its use.
 */
#include "developer/DebugCheats.h"

#include "app/Application.h"
#include "app/Config.h"
#include "core/EventDispatcher.h"
#include "gui/MessageBoxDebugCheat.h"
#include "online/FullscreenPromoOperator.h"
#include "online/PromoManager.h"
#include "ofLog.h"

#include <string>

namespace {

DebugCheats* g_table = nullptr;

const int kMana = 10000;

}  // namespace

DebugCheats::DebugCheats(Application& app) : app_(app) {
    add(makeCode(cheatValues(GrantMana)), [this] {
        // the free amount of the commodity "mana" lives in the settings
        if (Config* config = this->app_.getConfig()) {
            const int32_t amount = config->getInt("initgame_params_mana");
            // Compares before adding, because signed overflow is undefined: 500 becomes 10500,
            // while an amount above 2147473647 is set to INT32_MAX.
            config->setInt("initgame_params_mana", amount > INT32_MAX - kMana ? INT32_MAX : amount + kMana);
        }
        this->app_.showMessageBox(nullptr, 0, "+10000", "DISMISS", std::string());
    });
    // the saved campaigns again, then the promotion server asked anew
    add(makeCode(cheatValues(ReloadPromotions)), [] { PromoManager::instance().reload(); });
    // the full-screen box of the next ready campaign (nothing when none is ready)
    add(makeCode(cheatValues(FullscreenPromotion)), [] { FullscreenPromoOperator::instance().showPromo(); });
    add(makeCode(cheatValues(GameOverScreen)), [this] {
        this->app_.handleCommand("layout", {"GameOver", "crossfade"});
    });
    add(makeCode(cheatValues(AdvancedConfiguration)), [this] {
        Config* config = this->app_.getConfig();
        if (!config) return;
        // Flips whatever is stored, so entering the code a second time restores the earlier state.
        // The box shows the new state, and the flag is set before the remote configuration is
        // requested.
        const bool enabled = !config->getBool("internal_advanced_configuration");
        config->setBool("internal_advanced_configuration", enabled);
        this->app_.showMessageBox(nullptr, 0, enabled ? "enabled" : "disabled", "DISMISS", std::string());
        this->app_.requestRemoteConfig();
    });
    add(makeCode(cheatValues(AdDebugEvent)),
        [] { EventDispatcher::instance().post("event_ad_show_debug", nullptr, nullptr); });
    add(makeCode(cheatValues(DebugMessageBox)), [this] {
        // the configuration list; the application deletes it once the queue lets it go
        this->app_.presentOwnedDialog(new MessageBoxDebugCheat(MessageBoxDebugCheat::kLayoutFile), true, nullptr, 0,
                                      std::string(), std::string(), std::string());
    });
    add(makeCode(cheatValues(ShowBankAction)), [] {
        // the bank box of the play screens' action notification: the first hint a quarter off
        const std::string action = R"({"kind":"bank","name":"hint1","description":{"hint1":-25}})";
        EventDispatcher::instance().post("e_show_action", nullptr, &action);
    });
    add(makeCode(cheatValues(DemoRemoteNotifications)), [this] {
        // as a push service would deliver them; the remote-notification manager shows one
        // per page change
        for (const char* payload : demoNotificationPayloads()) this->app_.handleNotificationPayload(payload);
        ofLogString(OF_NOTICE, "DebugCheats: demo notifications delivered");
    });
}

const std::vector<const char*>& DebugCheats::demoNotificationPayloads() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // The payloads mix short and long keys, such as "n" beside "number" and "p" beside "params".
    static const std::vector<const char*> payloads = {
        R"({"tessel":{"id":"r","n":"9001","p":{}}})",
        R"({"tessel":{"id":"news","number":"9002","params":{"message":"NOTIFY_NEWS_SHOP_","button":"BUTTON_NEWS_SHOP","action":"layout","params":["Shop","crossfade"]}}})",
        R"({"tessel":{"id":"b","number":"9003","params":{"name":"remote_gift","stat":"gift","m":"NOTIFY_NEWS_GIFT","items":[{"name":"mana","amount":50}]}}})",
    };
    return payloads;
}

DebugCheats::~DebugCheats() {
    // Withdraws only its own pointer: if another table has been published since, that one stays
    // reachable.
    if (g_table == this) g_table = nullptr;
}

DebugCheats* DebugCheats::instance() { return g_table; }

void DebugCheats::setInstance(DebugCheats* table) { g_table = table; }

void DebugCheats::add(uint32_t code, Action action) {
    // The first action added under a code keeps it, so a cheat whose values pack to a code already
    // taken can never be reached.
    if (code == 0 || !action || actions_.count(code)) return;
    actions_.emplace(code, std::move(action));
}

uint32_t DebugCheats::makeCode(const std::vector<int>& values) {
    if (values.size() < 4) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<uint32_t>(values[i] + 1) & 0xFFu; };
    // {1, 2, 3, 4} gives the bytes 2, 3, 4, 5 and packs to 0x02050403. Adding 1 keeps {0, 0, 0, 0}
    // at 0x01010101, apart from the 0 that marks an invalid entry. Values past the fourth are
    // ignored.
    return byte(0) << 24 | byte(3) << 16 | byte(2) << 8 | byte(1);
}

const std::vector<int>& DebugCheats::confirmationValues() {
    static const std::vector<int> values{7, 3, 1, 9};
    return values;
}

const std::vector<int>& DebugCheats::cheatValues(Cheat cheat) {
    // Rows follow the order of the Cheat enum, so a new cheat needs its row at the same place. A
    // row left out at the end would be an empty list, which packs to 0 and is never added.
    static const std::vector<int> values[CheatCount] = {
        {1, 2, 3, 4}, {2, 2, 2, 2}, {3, 1, 4, 1}, {0, 9, 0, 9}, {5, 5, 0, 5}, {8, 0, 8, 0}, {6, 1, 6, 1},
        {4, 4, 2, 5},
        {1, 0, 1, 0},
    };
    return values[cheat < CheatCount ? cheat : 0];
}

bool DebugCheats::run(const std::vector<int>& entry, const std::vector<int>& confirmation) {
    const uint32_t code = makeCode(entry);
    const uint32_t confirm = makeCode(confirmation);
    // Entering the confirmation values in both places is refused, even if an action were stored
    // under that code.
    if (code == 0 || code == confirm || confirm != makeCode(confirmationValues())) return false;
    std::map<uint32_t, Action>::iterator it = actions_.find(code);
    if (it == actions_.end()) return false;
    // a copy: the action may lead to the table's owner going away
    Action action = it->second;
    action();
    return true;
}

void DebugCheats::tryCode(const std::vector<int>& entry, const std::vector<int>& confirmation) {
    if (g_table) g_table->run(entry, confirmation);
}
