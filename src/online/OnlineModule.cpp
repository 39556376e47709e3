/*
 * Forwards the game model's social operations to the social manager and sets up the fullscreen
 * promotion during loading. The three local functions are handed over as plain pointers, so they
 * carry no state.
 */
#include "online/OnlineModule.h"

#include <memory>
#include <string>

#include "app/Application.h"
#include "game/GameSocial.h"
#include "online/FullscreenPromoOperator.h"
#include "online/SocialManager.h"

namespace {

void postAchievement(const std::string& achievementId) { SocialManager::instance().postAchievement(achievementId); }

void postCompletion(const std::string& type, const std::string& objectId) {
    SocialManager::instance().postCompletion(type, objectId);
}

void connectNetwork(const std::string& network) { SocialManager::instance().connect(network, nullptr); }

}  // namespace

void OnlineModule::load(Application&, LoadStage stage) {
    // Work is done in one stage only; calls for the others return at once.
    if (stage != LoadStage::Services) return;
    // the promotion after a completed quest and after a puzzle's win go through one object
    FullscreenPromoOperator::instance();
    FullscreenPromoOperator::installAsPromotionShower();
}

void installOnlineHooks() { GameSocial::install(&postAchievement, &postCompletion, &connectNetwork); }

void installOnlineModule(Application& app) {
    // The hooks do not depend on the module's loading stage.
    installOnlineHooks();
    app.addModule(std::unique_ptr<AppModule>(new OnlineModule()));
}
