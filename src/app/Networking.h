#pragma once
// The client of the game server. It sends four kinds of signed GET request through the HTTP
// client: start_game when the game has loaded, get_config for the remote configuration,
// set_token for the push-notification token and reward for the mana the server grants; it
// also signs the statistics forms that are posted to the same server.
//
// Every request's query begins with the device query (commonQuery) and ends in "&sig=" with
// the MD5 digest of the command and query text followed by the shared secret (the setting
// of SharedSecret.h). Without a secret nothing is sent: the server would refuse the request,
// and the secret is never logged nor put anywhere but into the digest. Every value in a
// query is URL-encoded exactly once.
//
// The two server addresses are settings (ConfigDefaults.h: the statistics address for
// start_game, set_token, reward and forms; the configuration address for get_config),
// with built-in HTTPS addresses while they are unset. HTTPS certificates are verified by
// the HTTP layer.
//
// Every request takes at most kMaxAnswerBytes of answer (a longer one fails while it is
// received) and follows a redirect only to its own scheme, host and port (see
// XmlHttpTransport). Answers arrive on an HTTP worker thread and are recognised by their
// address:
//  - get_config: NetworkingDelegate::onNetworkResponse with the body (status 200), or with
//    the empty text when the request failed (no answer, or a status other than 200); the
//    delegate learns whether the answer came over verified HTTPS;
//  - start_game: NetworkingDelegate::onBannersReceived with the body (status 200 only);
//  - reward: the body, read as a whole unsigned decimal number, is the total mana the server
//    has granted so far. It is handed to the main thread through the application's set-up
//    queue; there the part above the total handled before ("social_net_reward_mana_total")
//    is added to the mana, noted as not yet shown ("social_net_reward_mana_temp"), posted as
//    "event_mana_reward_received" (integer payload: the gain) and the reward box is
//    scheduled (a one-shot timer of interval 0, whose onTimer shows one box with the amount
//    not yet shown and clears it). A body that is no number, or not above the stored
//    total, changes nothing. Several answers before the timer runs give one box.
//  - everything else (set_token, failures of the others) is dropped.
//
// Threads: the requests may be sent from any thread; the delegate is called on the HTTP
// worker thread; the reward's commodity, settings, event and timer steps run on the main
// thread only. The destructor (and cancelRequests) drops the requests still under way and
// waits for a call into this object that runs on the worker.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/TimerListener.h"
#include "ofxHttpTypes.h"
#include "base/Mutex.h"

class Application;
class ofxHttpUtils;

// What the game server's answers are handed to (the Application).
class NetworkingDelegate {
public:
    virtual ~NetworkingDelegate() = default;
    // The body of a get_config answer, or the empty text when that request failed.
    // verifiedHttps: the answer came over HTTPS with a verified certificate.
    virtual void onNetworkResponse(const std::string& text, bool verifiedHttps) = 0;
    // The body of a start_game answer (the banner list).
    virtual void onBannersReceived(const std::string& text) = 0;
};

class Networking : public ofxHttpEventListener, public TimerListener {
public:
    // Path of the server's script in both built-in addresses.
    static const char* const kScriptPath;  // "/tesselzorvan/stats.php"
    // The title key of the reward box.
    static const char* const kRewardTitle;  // "SERVER_REWARD_BONUS_MESSAGEBOX"
    // The largest reward one answer may grant; a larger gain is cut to it.
    static constexpr uint32_t kMaxRewardGain = 1000000;
    // The longest answer body taken from the game server (the largest real answer, the
    // remote configuration, is a few kilobytes); the HTTP client ends a longer one as a
    // failure while receiving it.
    static constexpr std::size_t kMaxAnswerBytes = 1u << 20;

    // app: the owner, whose settings, commodities, timers and set-up queue the answers use
    // (may be null: then only the delegate calls happen). client: the HTTP client; null
    // uses the process-wide one (theHttpUtils), reached only when a request is sent.
    explicit Networking(Application* app, ofxHttpUtils* client = nullptr);
    ~Networking() override;
    Networking(const Networking&) = delete;
    Networking& operator=(const Networking&) = delete;

    void setDelegate(NetworkingDelegate* value) { delegate_.store(value); }
    NetworkingDelegate* getDelegate() const { return delegate_.load(); }

    // "udid=..&version=..&platform=..&store=..&game_id=.." from the published device (each
    // value URL-encoded; empty values without a device).
    static std::string commonQuery();
    // "&sig=" and the 32 lower-case hexadecimal digits of MD5(text + secret); the empty text
    // when no secret is set.
    static std::string sign(const std::string& text);
    // The full addresses of the script (settings, else the built-in ones).
    std::string statisticsAddress() const;
    std::string configAddress() const;

    // Build and queue one request each; false when nothing was sent (no secret, or no
    // address). startGame's "lang" is the texts' current language: the application sends it
    // once the settings' language is applied.
    bool startGame();
    bool getConfig();
    bool setToken();
    bool requestReward();
    // Queues a copy of the form whose action A becomes the statistics address, A and the
    // signature of A. The form's fields are not signed.
    bool signForm(const ofxHttpForm& form);

    // Drops the requests still under way (their answers are not delivered); waits for a call
    // into this object that runs on the worker.
    void cancelRequests();

    // ofxHttpEventListener (HTTP worker thread).
    void onResponse(ofxHttpResponse& response) override;
    void onError(ofxHttpResponse& response) override;
    // TimerListener (main thread): shows the reward box for the mana not yet shown.
    void onTimer(double& elapsed) override;

    // Main thread (the application's set-up step): applies the reward totals received.
    void applyPendingRewards();

private:
    bool send(const char* command, const std::string& params, const std::string& address);
    void applyReward(uint32_t total);
    ofxHttpUtils& http();

    Application* app_;
    ofxHttpUtils* client_;
    std::atomic<NetworkingDelegate*> delegate_{nullptr};
    Mutex rewardLock_;
    std::vector<uint32_t> pendingTotals_;  // guarded by rewardLock_
};
