#pragma once
// The behaviour of a free shop bonus of type "custom": it names the bonus on the free-bonus
// list ("BonusList"), starts it when the player presses its button and tests whether it has
// been earned. Handlers are made by class name from the bonus's "class" (createBonusHandler)
// and live briefly: the list makes one to fill an entry and one to start a bonus, the bonus
// checker one per check, which the check's callback takes over and deletes.
//
//   "bonus_install"    BonusHandlerInstalledGame: mana for installing a game of the current
//                      install offer (InstallGamePromo). While a handler exists the
//                      promotion client holds its answers back, so the offers under it stay.
//   "bonus_subscribe"  BonusHandlerSubscribe: a bonus pack for subscribing to the mailing list;
//                      the game server confirms the subscription.
//
// Check outcomes: 0 grant, greater than 0 not yet, less than 0 never.
#include <cstdint>
#include <memory>
#include <string>

#include "core/FactoryObject.h"
#include "ofxHttpTypes.h"
#include "base/Mutex.h"

class BonusPack;
class InstallGamePromo;
class JsonDocument;
class JsonValue;
class ofxHttpUtils;
class PromoManager;

class BonusHandler;
// The check's answer: the bonus key, the outcome, a text and the handler, which the callee
// takes over.
using BonusCheckCallback = void (*)(const std::string& key, int outcome, const std::string& text,
                                    BonusHandler* handler);

class BonusHandler : public im::FactoryObject {
public:
    BonusHandler();
    ~BonusHandler() override;
    BonusHandler(const BonusHandler&) = delete;
    BonusHandler& operator=(const BonusHandler&) = delete;

    virtual void init(JsonDocument& config);
    // Whether the bonus may be listed.
    virtual bool isAvailable();
    // The pack (owned by the handler), or null.
    virtual BonusPack* getBonusPack(bool requireText);
    virtual std::string getButtonText();
    virtual std::string getDescriptionText();
    virtual std::string getIconName();
    virtual std::string getMessageText();
    // Image path of the entry's icon box; empty for none.
    virtual std::string getIconBoxName();
    virtual void activate(const std::string& key);
    // Base: the callback at once with outcome -1 (never).
    virtual void check(const std::string& key, BonusCheckCallback callback);

protected:
    std::unique_ptr<BonusPack> pack_;
};

// The handler of that class name; null when the factory does not know the name or the object
// is no handler (it is then deleted).
BonusHandler* createBonusHandler(const std::string& className);

// An int member, a real truncated (not finite: 0), any other kind 0.
int32_t bonusIntMember(const JsonValue& value);

class BonusHandlerInstalledGame : public BonusHandler {
public:
    BonusHandlerInstalledGame();
    ~BonusHandlerInstalledGame() override;

    void init(JsonDocument& config) override;
    // An offer is current and its shop icon file exists in the alternative document folder.
    bool isAvailable() override;
    BonusPack* getBonusPack(bool requireText) override;
    std::string getButtonText() override;
    std::string getDescriptionText() override;
    std::string getIconName() override;
    std::string getMessageText() override;
    std::string getIconBoxName() override;
    void activate(const std::string& key) override;
    // Sums the rewards of the clicked offers whose games are now installed (each offer pays
    // once); outcome 0 with a total, else 1. Answers at once.
    void check(const std::string& key, BonusCheckCallback callback) override;

    // The offers and the promotion client the handlers use (null: the process-wide ones); tests.
    static void setPromotions(InstallGamePromo* offers, PromoManager* manager);
    static InstallGamePromo* offers();
    static PromoManager* promotions();

private:
    PromoManager* held_;  // held from construction to destruction
};

// The check asks the game server's script (the statistics address) with an unsigned GET
// "?cmd=check_email&udid=<device id>". Only the body "1" with status 200 confirms: the first
// confirmation grants (outcome 0) and sets "offer_subscribe"; a later one answers -1 with
// "greed is very bad" and completes the bonus without a reward. Any other body or status and
// a failure answer 1 and leave the bonus started, so it is asked again.
//
// The answer arrives on the HTTP worker thread; the callback is called there (the checker
// hands it to the main thread). The handler is deleted by whoever takes the callback, on any
// thread; the destructor cancels a request still under way.
class BonusHandlerSubscribe : public BonusHandler, public ofxHttpEventListener {
public:
    static constexpr const char* kCheckQuery = "?cmd=check_email&udid=";
    static constexpr const char* kGreed = "greed is very bad";

    BonusHandlerSubscribe();
    ~BonusHandlerSubscribe() override;

    void init(JsonDocument& config) override;
    BonusPack* getBonusPack(bool requireText) override;
    std::string getButtonText() override;
    std::string getDescriptionText() override;
    std::string getIconName() override;
    std::string getMessageText() override;
    // Marks the bonus started, refreshes the checker and opens a mail to "offer_subscribe_email"
    // with the subject "Subscribe" and the body "{" + device id + "}".
    void activate(const std::string& key) override;
    void check(const std::string& key, BonusCheckCallback callback) override;

    void onResponse(ofxHttpResponse& response) override;
    void onError(ofxHttpResponse& response) override;

    // The address of the check (the statistics address of the settings, else the built-in one).
    static std::string checkAddress();
    // The HTTP client of the checks (null: the process-wide one); tests.
    static void setHttpClient(ofxHttpUtils* client);

private:
    void answer(int outcome, const std::string& text);

    Mutex lock_;
    BonusCheckCallback callback_ = nullptr;
    std::string key_;
    bool pending_ = false;
};
