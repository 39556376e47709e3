#include "desktop/SteamDevice.h"

#include <algorithm>

#include "app/Config.h"
#include "ofLog.h"
#include "utils/Base64.h"
#include "base/Mutex.h"
#include "utils/json/JsonDocument.h"

namespace {

std::string baseName(const std::string& path) {
    std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

const char* const SteamDevice::kRecommendPage =
    "https://store.steampowered.com/recommended/recommendgame/1000000";
const char* const SteamDevice::kPurchaseUnavailableText = "Purchase not available";

SteamDevice::SteamDevice()
    : encodedFileNames_{"achievements_save.xml",
                       "daily_bonus_plan.xml",
                       "episode4_save.xml",
                       "mission_save.xml",
                       "revavi_save.xml",
                       "puzzle_locomotive_save.xml",
                       "puzzle_skyscraper_save.xml",
                       "quest_20th_save.xml",
                       "quest_opened_elements_save.xml",
                       "statistics.xml",
                       "auto_action.xml",
                       "episode1_save.xml",
                       "no_quotes.txt",
                       "puzzle_firecracker_save.xml",
                       "puzzle_lovebow_save.xml",
                       "puzzle_snow_save.xml",
                       "quest_mirrak_save.xml",
                       "quest_princess_save.xml",
                       "tutorials_save.xml",
                       "bejoined_save.xml",
                       "episode2_save.xml",
                       "notifications_save.xml",
                       "puzzle_flower_save.xml",
                       "puzzle_rabbit_save.xml",
                       "puzzle_tavern_save.xml",
                       "quest_egypt_save.xml",
                       "quest_qad_save.xml",
                       "config.txt",
                       "episode3_save.xml",
                       "matchtrix_save.xml",
                       "opened_elements_save.xml",
                       "puzzle_ice_cream_save.xml",
                       "puzzle_sheep_save.xml",
                       "puzzle_xmastree_save.xml",
                       "quest_lost_save.xml",
                       "quest_santa_save.xml",
                       "main_save.xml",
                       "quest_dragons_save.xml",
                       "quest_prince_save.xml",
                       "quest_warlock_save.xml",
                       "rpg_save.xml",
                       "puzzle_pumpkin_save.xml",
                       "puzzle_witch_save.xml",
                       "quest_hween_save.xml",
                       "demon_map.json",
                       "demon_player.json",
                       "demon_save.json",
                       "promo_manager_settings.json"} {}

SteamDevice::~SteamDevice() = default;

bool SteamDevice::isEncodedFile(const std::string& path) const {
    const std::string name = baseName(path);
    return std::find(encodedFileNames_.begin(), encodedFileNames_.end(), name) !=
           encodedFileNames_.end();
}

std::string SteamDevice::getVersion() { return "3.1.60"; }
bool SteamDevice::canSendMail() { return false; }

bool SteamDevice::readFile(const std::string& path, std::string& out) {
    out.clear();
    if (!WinDevice::readFile(path, out)) return false;
    if (!isEncodedFile(path)) return true;
    // white space is skipped (a text editor ends the file with a line break); a file of these
    // names that is not wholly Base64 is unreadable, never an empty one: its reader keeps it
    // aside instead of writing over it, and says so (the settings store may still read it as
    // the plain text a player wrote), so this is a warning
    std::string decoded;
    if (!decodeWholeBase64(out, decoded)) {
        ofLog(OF_WARNING, "SteamDevice: %s is not Base64; not read", path.c_str());
        out.clear();
        return false;
    }
    out.swap(decoded);
    return true;
}

bool SteamDevice::writeFile(const std::string& path, const std::string& text) {
    if (text.empty()) return WinDevice::writeFile(path, std::string());
    if (!isEncodedFile(path)) return WinDevice::writeFile(path, text);
    // in lines of whole groups, each ended by a line break (readFile skips them): a letter
    // changed, put in or taken out spoils the bytes of its own line, and a line a player appends
    // with echo or cat >> starts a line of its own
    return WinDevice::writeFile(path, base64EncodeLines(text));
}

bool SteamDevice::hasInApp() { return config() && config()->getBool("steam_inapp_enable"); }

void SteamDevice::retrievePriceList(PriceList& products, Mutex* lock,
                                    CompletionCallback completion) {
    const std::string text = configString("steam_prices");
    if (!text.empty()) {
        pricesRetrieved_ = true;
        JsonDocument json(text);
        const std::string currency = json.getMember("currency").asString();
        JsonValue prices = json.getMember("prices");
        ScopedLock guard(lock);
        if (!prices.isAbsent()) {
            for (JsonValue item = prices.firstChild(); !item.isAbsent(); item = item.nextSibling()) {
                const std::string id = item.getMember("id").asString();
                const std::string price = item.getMember("price").asString();
                for (PriceListEntry& entry : products)
                    if (entry.name == id) entry.price = price + " " + currency;
            }
        }
        for (PriceListEntry& entry : products)
            if (entry.price.empty()) entry.price = "0.99 USD";
    }
    if (completion) completion();
}

int32_t SteamDevice::isPriceListRetrived() { return pricesRetrieved_ ? 0 : 2; }

void SteamDevice::retrievePurchases(std::vector<std::string>&, std::vector<std::string>&, Mutex*,
                                    PurchasesCallback completion) {
    logShouldNotBeCalled("SteamDevice::retrievePurchases");
    if (completion) completion(false);
}

bool SteamDevice::buyInApp(const std::string& product, BuyInAppCallback callback) {
    if (!callback) return false;
    // no store is reachable: while purchases are switched on, the desktop device's emulated
    // store asks the player instead
    if (hasInApp()) return WinDevice::buyInApp(product, std::move(callback));
    callback(product, std::string(), 0, kPurchaseUnavailableText);
    return true;
}

void SteamDevice::rateGame() { openURL(kRecommendPage); }
bool SteamDevice::hasGooglePlusSupport() { return false; }
bool SteamDevice::hasSystemShareSupport() { return false; }
bool SteamDevice::hasLocalNotifications() { return false; }
