#pragma once
// One request to a social network and the handler that runs it.
//
// A request is a SocialAction record; a SocialHandler (made by network name through the class
// factory, see Device::createSocialHandler) carries one record and its callback, runs when it
// reaches the head of the social request queue and stays the queue's current request until it
// finishes. To finish a handler is to hand it back to the queue (finish()), which deletes it
// and starts the next request; after that call the handler no longer exists.
//
// The queue lives in a higher layer: it installs itself with setFinisher. Without a finisher
// a finished handler deletes itself.
#include <string>

#include "core/FactoryObject.h"
#include "utils/json/JsonDocument.h"

// Seven texts, in this order: the handler's network ("facebook", "twitter", "googleplus",
// "ms_share"); the message (the post text of "share", the JSON parameter text of "opengraph",
// the page id of "check_like"); the picture and the link of a post ("check_like": the page
// reference looked up); the action ("share", "connect", "disconnect", "opengraph", "score",
// "check_like"); the result ("score": the score in decimal; "check_like": "true" or "false");
// a tag of the caller's own that handlers never read.
struct SocialAction {
    std::string network;
    std::string message;
    std::string picture;
    std::string link;
    std::string action;
    std::string result;
    std::string tag;

    SocialAction() = default;
    // action "disconnect"
    explicit SocialAction(std::string networkName);
    // action "share"
    SocialAction(std::string networkName, std::string text);
    // action "share"
    SocialAction(std::string networkName, std::string text, std::string pictureUrl, std::string linkUrl);
};

// Called when a request ended: the record, failed (0 success, 1 failure) and a text (empty on
// success, else a short reason: "disconnected", "some error", "invalid link" or the HTTP
// reason text). Null is allowed everywhere.
typedef void (*SocialCallback)(const SocialAction& action, int failed, const std::string& text);

class SocialHandler : public im::FactoryObject {
public:
    typedef void (*Finisher)(SocialHandler* handler);

    SocialHandler();
    ~SocialHandler() override;
    SocialHandler(const SocialHandler&) = delete;
    SocialHandler& operator=(const SocialHandler&) = delete;

    // Copies the record and keeps the callback.
    virtual void setAction(const SocialAction& action, SocialCallback callback);
    // "share" calls share, "connect" calls connect; any other action finishes at once.
    virtual void execute();
    virtual void share();
    virtual void connect();
    // Forgets the login; does not finish. Nothing here.
    virtual void logout(SocialCallback callback);
    // The login window took a token (or a verifier); the handler goes on. Nothing here.
    virtual void completeLogin();
    // The login ended without success. Finishes here.
    virtual void disconnect();
    // The player cancelled the login: it ends as disconnect does, told apart from a failure.
    // Here: disconnect.
    virtual void cancelLogin();
    virtual bool isConnected() const;
    virtual std::string getUserId();
    // Calls the callback (when set) with failed = 1 and the text.
    virtual void reportFailure(const std::string& text);

    // The network whose login this handler needs: the record's network.
    virtual std::string getName() const { return action_.network; }

    const SocialAction& getAction() const { return action_; }
    SocialCallback getCallback() const { return callback_; }
    // Parameters exchanged with a login window ("url", "oauth_verifier").
    JsonDocument& getParams() { return params_; }

    // Hands the handler back to the queue; the handler is gone afterwards.
    void finish();
    static void setFinisher(Finisher finisher);

protected:
    // Calls the callback when one is set.
    void notify(int failed, const std::string& text) const;

    JsonDocument params_;
    SocialAction action_;
    SocialCallback callback_ = nullptr;
};
