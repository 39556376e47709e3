/*
 * Puts a command, the device query and extra parameters into one text, signs it and queues it on
 * the HTTP client with this object as listener. Answers carry no request handle: onResponse and
 * onError find the command by searching the answer's address. Configuration and banner bodies go
 * straight to the delegate, while reward totals are parked in a locked list until a step queued on
 * the application collects them. applyReward then turns each total into a gain by comparing it
 * with the total kept in the settings, and a timer shows what is still unshown.
 */
#include "app/Networking.h"

#include <atomic>
#include <ctime>
#include <limits>

#include "app/Application.h"
#include "app/Config.h"
#include "app/ConfigDefaults.h"
#include "app/Device.h"
#include "app/Localization.h"
#include "app/SharedSecret.h"
#include "app/GameServices.h"
#include "core/EventDispatcher.h"
#include "ofLog.h"
#include "ofxHttpUtils.h"
#include "utils/Md5.h"
#include "utils/StringUtils.h"
#include "ofUtils.h"

const char* const Networking::kScriptPath = "/tesselzorvan/stats.php";
const char* const Networking::kRewardTitle = "SERVER_REWARD_BONUS_MESSAGEBOX";

namespace {

// Each command opens the query and ends in "&", so commonQuery's "udid=" can follow directly.
// onResponse and onError search for the same words without the last "&", so a renamed command must
// change there too.
const char* const kStartGame = "?cmd=start_game&";
const char* const kGetConfig = "?cmd=get_config&";
const char* const kSetToken = "?cmd=set_token&";
const char* const kReward = "?cmd=reward&";
const char* const kRewardTotal = "social_net_reward_mana_total";
const char* const kRewardPending = "social_net_reward_mana_temp";
const char* const kRewardEvent = "event_mana_reward_received";

bool networkingContains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// A missing application, missing settings and an empty value all lead to the fallback, so an
// address stored as empty text counts as unset.
std::string settingOr(Application* app, const char* key, const char* fallback) {
    Config* config = app ? app->getConfig() : nullptr;
    std::string value = config ? config->getString(key) : std::string();
    return value.empty() ? std::string(fallback) : value;
}

// rfind with position 0 can match only at the very start, so the rest of the text is not searched.
bool startsWith(const std::string& text, const char* head) { return text.rfind(head, 0) == 0; }

}  // namespace

Networking::Networking(Application* owner, ofxHttpUtils* httpClient)
    : app_(owner), client_(httpClient) {}

Networking::~Networking() {
    // no answer may reach this object once its members go
    cancelRequests();
    // applyReward gives the scheduler a plain pointer to this object, so a timer still waiting has
    // to be removed before the object is gone.
    if (app_) app_->getScheduler().removeTimer(this);
}

void Networking::cancelRequests() { cancelHttpRequests(); }

ofxHttpUtils& Networking::http() { return client_ ? *client_ : theHttpUtils(); }

// --- requests ------------------------------------------------------------------------------------

std::string Networking::commonQuery() {
    Device* device = Device::instance();
    std::string query = "udid=";
    // The five keys stay in place without a device, so the query keeps the same shape and order.
    if (!device) return query + "&version=&platform=&store=&game_id=";
    query += urlEncode(device->getUDID());
    query += "&version=" + urlEncode(device->getVersion());
    query += "&platform=" + urlEncode(device->getPlatform());
    query += "&store=" + urlEncode(device->getStore());
    // Id and suffix are joined before encoding because they form one value.
    query += "&game_id=" + urlEncode(device->getGameID() + device->getGameIDSuffix());
    return query;
}

std::string Networking::sign(const std::string& text) {
    const std::string secret = sharedSecret();
    if (secret.empty()) return std::string();
    // The secret enters the hashed text only; what is returned holds just the digest.
    return "&sig=" + md5Hex(text + secret);
}

std::string Networking::statisticsAddress() const {
    return settingOr(app_, kGameServerStatsKey, kGameServerStatsAddress);
}

std::string Networking::configAddress() const {
    return settingOr(app_, kGameServerConfigKey, kGameServerConfigAddress);
}

// The signed text has to be, byte for byte, the text that is sent, so it is built once and used
// for both. For getConfig that is "?cmd=get_config&udid=..." up to the game id; the address then
// goes in front and "&sig=..." behind, and neither is covered by the digest.
bool Networking::send(const char* command, const std::string& params, const std::string& address) {
    const std::string signedText = command + commonQuery() + params;
    const std::string signature = sign(signedText);
    if (signature.empty()) {
        // exchange returns the earlier value, so one caller alone sees false and logs, even when
        // several threads arrive together. The flag is shared by all instances.
        static std::atomic<bool> told{false};
        if (!told.exchange(true))
            ofLog(OF_WARNING, "game server: no shared secret is set (%s); requests are not sent",
                  kSharedSecretVariable);
        return false;
    }
    if (address.empty()) return false;
    http().addUrl(address + signedText + signature, this, kMaxAnswerBytes);
    return true;
}

bool Networking::startGame() {
    Device* device = Device::instance();
    std::string language;
    if (Localization* texts = Localization::instance()) language = texts->resolveLanguage(texts->currentLanguage());
    std::size_t elements = 0;
    if (app_) {
        if (GameServices* game = app_->getGameServices()) elements = game->discoveredElementCount();
    }
    const int64_t now = app_ ? app_->currentSeconds() : ofGetUnixTime();
    std::string params;
    params += "&token=" + urlEncode(device ? device->getPushToken() : std::string());
    params += "&lang=" + urlEncode(language);
    params += "&region=" + urlEncode(device ? device->getRegion() : std::string());
    // The cast keeps the low 32 bits of the seconds: 4294967301 would be sent as 5.
    params += "&timestamp=" + std::to_string(static_cast<uint32_t>(now));
    params += "&timezone=" + urlEncode(device ? device->getTimezone() : std::string());
    params += "&tags=";
    params += "&progress=" + std::to_string(elements);
    params += "&device=" + urlEncode(device ? device->getDeviceDesc() : std::string());
    params += "&scr=" + urlEncode(device ? device->getDeviceResolution() : std::string());
    return send(kStartGame, params, statisticsAddress());
}

bool Networking::getConfig() { return send(kGetConfig, std::string(), configAddress()); }

bool Networking::setToken() {
    Device* device = Device::instance();
    return send(kSetToken, "&token=" + urlEncode(device ? device->getPushToken() : std::string()),
                statisticsAddress());
}

bool Networking::requestReward() { return send(kReward, std::string(), statisticsAddress()); }

// Only the action as passed in is signed, before the server address is put in front. The work is
// done on a copy, so the caller's form keeps its unsigned action and can be handed in again.
bool Networking::signForm(const ofxHttpForm& form) {
    const std::string signature = sign(form.action);
    if (signature.empty()) return false;
    ofxHttpForm copy = form;
    copy.action = statisticsAddress() + form.action + signature;
    copy.maxBodyBytes = kMaxAnswerBytes;
    http().addForm(copy);
    return true;
}

// --- answers (HTTP worker thread) ----------------------------------------------------------------

void Networking::onResponse(ofxHttpResponse& response) {
    if (response.status != 200) {
        // a configuration request that got no configuration is told as a failure
        onError(response);
        return;
    }
    const std::string& address = response.url;
    // The delegate is read once, so the null test and the call use the same pointer even if
    // setDelegate runs on another thread in between.
    NetworkingDelegate* target = delegate_.load();
    if (networkingContains(address, "?cmd=get_config")) {
        if (target) target->onNetworkResponse(response.responseBody, startsWith(address, "https://"));
        return;
    }
    if (networkingContains(address, "?cmd=start_game")) {
        if (target) target->onBannersReceived(response.responseBody);
        return;
    }
    if (networkingContains(address, "?cmd=reward")) {
        uint32_t total = 0;
        if (!parseDigits32(response.responseBody, total) || !app_) return;
        {
            // The lock covers just the push and is released before the step is queued, so no call
            // into the application is made while holding it.
            ScopedLock guard(rewardLock_);
            pendingTotals_.push_back(total);
        }
        app_->addStep(&Application::applyServerRewards);
    }
}

void Networking::onError(ofxHttpResponse& response) {
    NetworkingDelegate* target = delegate_.load();
    if (target && networkingContains(response.url, "?cmd=get_config")) target->onNetworkResponse(std::string(), false);
}

// --- the reward (main thread) --------------------------------------------------------------------

void Networking::applyPendingRewards() {
    // Swapping empties the shared list in one short locked step, and the totals are applied
    // without the lock. A total arriving meanwhile waits for its own step; a step that finds the
    // list already emptied does nothing.
    std::vector<uint32_t> totals;
    {
        ScopedLock guard(rewardLock_);
        totals.swap(pendingTotals_);
    }
    for (uint32_t total : totals) applyReward(total);
}

void Networking::applyReward(uint32_t total) {
    Config* config = app_ ? app_->getConfig() : nullptr;
    if (!config) return;
    const uint32_t seen = config->getUInt(kRewardTotal);
    // The server reports a running total, so repeated or late answers must not pay twice: with 500
    // stored, 800 gives a gain of 300, and another 800 or a late 700 gives nothing. Past this test
    // the subtraction cannot wrap.
    if (total <= seen) return;
    uint32_t gain = total - seen;
    if (gain > kMaxRewardGain) {
        ofLog(OF_WARNING, "server reward of %u mana cut to %u", gain, kMaxRewardGain);
        gain = kMaxRewardGain;
    }
    if (GameServices* game = app_->getGameServices()) game->addCommodity("mana", gain);
    const uint32_t pending = config->getUInt(kRewardPending);
    // The sum stops at the largest 32-bit value instead of wrapping: with 4294967000 pending, room
    // is 295, so a gain of 500 leaves 4294967295.
    const uint32_t room = std::numeric_limits<uint32_t>::max() - pending;
    const uint32_t now = pending + (gain < room ? gain : room);
    config->setUInt(kRewardPending, now);
    if (now > 0) app_->getScheduler().addTimer(this, 0.0f, 1);
    EventDispatcher::instance().post(kRewardEvent, this, static_cast<int64_t>(gain));
    // The server's full total is stored even when the gain was cut, so the part cut off is not
    // granted by a later answer.
    config->setUInt(kRewardTotal, total);
}

void Networking::onTimer(double&) {
    Config* config = app_ ? app_->getConfig() : nullptr;
    if (!config) return;
    const uint32_t pending = config->getUInt(kRewardPending);
    // The amount is read when the timer fires, so gains added since it was scheduled are included;
    // zero means an earlier call has shown it.
    if (pending == 0) return;
    GameServices* game = app_->getGameServices();
    // The pending amount is cleared only after the box was accepted. Otherwise it stays in the
    // settings and joins the next reward: 300 left over plus a gain of 200 shows 500.
    if (!game || !game->showCommodityReward(kRewardTitle, "mana", pending)) return;
    config->setUInt(kRewardPending, 0);
}
