#include "online/SocialManager.h"

#include <atomic>
#include <memory>

#include "app/Device.h"
#include "app/SocialHandler.h"
#include "game/LogicReactionInfo.h"
#include "ofLog.h"

namespace {
std::atomic<SocialManager*> gPublishedSocialManager{nullptr};
}

SocialManager& SocialManager::instance() {
    static SocialManager builtIn;
    SocialManager* published = gPublishedSocialManager.load();
    return published ? *published : builtIn;
}

void SocialManager::setInstance(SocialManager* manager) { gPublishedSocialManager.store(manager); }

bool SocialManager::isConnected(const std::string& network) {
    std::unique_ptr<SocialHandler> handler(Device::createSocialHandler(network));
    return handler && handler->isConnected();
}

void SocialManager::connect(const std::string& network, Completion completion) {
    std::unique_ptr<SocialHandler> handler(Device::createSocialHandler(network));
    // no request queue of handlers is built: a connection needs a handler that can run one
    if (completion) completion(network, true, handler ? "unsupported" : "no_handler");
}

void SocialManager::shareReaction(const std::string& network, const LogicReactionInfo& reaction) {
    // no request queue of handlers is built: the post goes no further than the log
    ofLog(OF_NOTICE, "share %s: no social services (%s)", network.c_str(), reaction.toString().c_str());
}
