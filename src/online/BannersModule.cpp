/*
 * Loads the banner list and the catalogue at two separate loading stages, polls both managers on
 * each update and stops their downloads at shutdown. A list sent by the server replaces the loaded
 * one only if it parses. The static accessors look the module up through the running application
 * each time.
 */
#include "online/BannersModule.h"

#include "app/Application.h"
#include "core/FactoryObject.h"
#include "online/FeaturedImage.h"
#include "online/FeaturedManager.h"
#include "online/UniverseManager.h"
#include "online/UniverseScreens.h"

BannersModule::BannersModule() : featured_(new FeaturedManager()), universe_(new UniverseManager()) {}

BannersModule::~BannersModule() = default;

void BannersModule::loadFeaturedList(Application& app, FeaturedManager& manager) {
    manager.setPath(app.documentPath(FeaturedManager::kFileName));
    manager.loadFromFile();
    // Only the lack of banners decides here, so a list that loads but holds none falls back to the
    // default list too.
    if (manager.banners().empty()) {
        manager.setPath(app.resourcePath(FeaturedManager::kDefaultList));
        manager.loadFromFile();
        // the list is saved in the writable folder, never over the default list
        manager.setPath(app.documentPath(FeaturedManager::kFileName));
    }
}

void BannersModule::load(Application& app, LoadStage stage) {
    if (stage == LoadStage::Data) {
        loadFeaturedList(app, *featured_);
    } else if (stage == LoadStage::Title) {
        universe_->load();
        universe_->downloadImages();
    }
}

void BannersModule::update(Application& /*app*/, double& /*delta*/) {
    featured_->update();
    universe_->update();
}

void BannersModule::bannersReceived(Application& app, const std::string& text) {
    // A text that does not parse stops here, so the saved list is not overwritten and no picture
    // is requested.
    if (!featured_->parse(text, false)) return;
    featured_->setPath(app.altDocumentPath(FeaturedManager::kFileName));
    featured_->save();
    featured_->downloadImages();
}

void BannersModule::shutdown(Application& /*app*/) {
    // no answer reaches the managers once the application goes
    featured_->stopDownloads();
    universe_->stopDownloads();
}

// The module keeps ownership of the manager: the pointer must not be used after the module is
// gone, and callers have to check it for null.
FeaturedManager* BannersModule::featured() {
    Application* app = Application::instance();
    BannersModule* module = app ? app->findModule<BannersModule>() : nullptr;
    return module ? module->featured_.get() : nullptr;
}

UniverseManager* BannersModule::universe() {
    Application* app = Application::instance();
    BannersModule* module = app ? app->findModule<BannersModule>() : nullptr;
    return module ? module->universe_.get() : nullptr;
}

void installBannersModule(Application& app) { app.addModule(std::unique_ptr<AppModule>(new BannersModule())); }

void registerBannerClasses() {
    IM_REGISTER_CLASS("FeaturedImage", FeaturedImage);
    IM_REGISTER_CLASS("UniverseGameWidget", UniverseGameWidget);
    IM_REGISTER_CLASS("UniverseGameLayout", UniverseGameLayout);
}
