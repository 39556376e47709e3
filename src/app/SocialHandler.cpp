/*
 * Default behaviour of a social request: execute picks a step by the action text, and the steps
 * here do nothing but end the request through finish. finish passes the handler to the installed
 * finisher or deletes it, so handlers must be created with new when no finisher is set. Reporting
 * to the callback is separate from finishing.
 */
#include "app/SocialHandler.h"

#include <atomic>
#include <utility>

namespace {
std::atomic<SocialHandler::Finisher> gFinisher{nullptr};
}

SocialAction::SocialAction(std::string networkName) : network(std::move(networkName)), action("disconnect") {}

SocialAction::SocialAction(std::string networkName, std::string text)
    : network(std::move(networkName)), message(std::move(text)), action("share") {}

SocialAction::SocialAction(std::string networkName, std::string text, std::string pictureUrl, std::string linkUrl)
    : network(std::move(networkName)),
      message(std::move(text)),
      picture(std::move(pictureUrl)),
      link(std::move(linkUrl)),
      action("share") {}

SocialHandler::SocialHandler() : params_("{}") {}

SocialHandler::~SocialHandler() = default;

void SocialHandler::setAction(const SocialAction& action, SocialCallback callback) {
    action_ = action;
    callback_ = callback;
}

// Any branch may end in finish and destroy this object, so nothing may touch a member after the
// call returns.
void SocialHandler::execute() {
    if (action_.action == "share") {
        share();
    } else if (action_.action == "connect") {
        connect();
    } else {
        finish();
    }
}

void SocialHandler::share() { finish(); }
void SocialHandler::connect() { finish(); }
void SocialHandler::logout(SocialCallback) {}
void SocialHandler::completeLogin() {}
void SocialHandler::disconnect() { finish(); }
void SocialHandler::cancelLogin() { disconnect(); }
bool SocialHandler::isConnected() const { return false; }
std::string SocialHandler::getUserId() { return std::string(); }

// Only tells the callback; the handler lives on until finish is called.
void SocialHandler::reportFailure(const std::string& text) { notify(1, text); }

void SocialHandler::notify(int failed, const std::string& text) const {
    if (callback_) callback_(action_, failed, text);
}

void SocialHandler::finish() {
    // Loaded once, so the null test and the call use the same pointer even if setFinisher runs in
    // between.
    Finisher finisher = gFinisher.load();
    if (finisher) {
        finisher(this);
    } else {
        delete this;
    }
}

void SocialHandler::setFinisher(Finisher finisher) { gFinisher.store(finisher); }
