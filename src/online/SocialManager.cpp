#include "online/SocialManager.h"

#include <atomic>
#include <cctype>
#include <memory>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "app/Localization.h"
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

void SocialManager::enqueue(SocialHandler* handler) {
    std::unique_ptr<SocialHandler> owned(handler);
    if (!owned) return;
    // no request queue of handlers is built: the request goes no further than the log
    const SocialAction& action = owned->getAction();
    ofLog(OF_NOTICE, "social %s %s: no social services", action.network.c_str(), action.action.c_str());
}

namespace {

std::string socialSetting(const char* key) {
    Application* app = Application::instance();
    Config* config = app ? app->getConfig() : nullptr;
    return config ? config->getString(key) : std::string();
}

}  // namespace

std::string bannerBaseUrl() { return socialSetting("social_banner_base_url"); }
std::string gameSiteUrl() { return socialSetting("game_site_url"); }
std::string makeSocialPostLink() { return socialSetting("social_post_link"); }

std::string makeElementImageUrl(const std::string& elementName) {
    Device* device = Device::instance();
    Localization* localization = Localization::instance();
    std::string language = localization ? localization->currentLanguage() : std::string();
    std::string name = elementName;
    for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : name) c = c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return bannerBaseUrl() + "/" + (device ? device->getTitleCode() : std::string()) + "/elements/" + language + "/" +
           name + ".png";
}
