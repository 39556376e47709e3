#pragma once
// The application's featured banners and games' catalogue: the module owns the one
// FeaturedManager and the one UniverseManager of its application and feeds them while the
// game loads (the banner list after the texts: the player's "feature.xml", else the default
// list of the resource folder; the catalogue and its downloads after the pictures), takes the
// game server's banner list (read, saved as "feature.xml", its pictures downloaded) and hands
// the download answers to both on the main thread every frame.
#include <memory>

#include "app/AppModule.h"

class FeaturedManager;
class UniverseManager;

class BannersModule : public AppModule {
public:
    BannersModule();
    ~BannersModule() override;

    void load(Application& app, LoadStage stage) override;
    void update(Application& app, double& delta) override;
    void bannersReceived(Application& app, const std::string& text) override;
    void shutdown(Application& app) override;

    FeaturedManager& featuredManager() { return *featured_; }
    UniverseManager& universeManager() { return *universe_; }

    // The managers of the published application's module; null without one.
    static FeaturedManager* featured();
    static UniverseManager* universe();

    // Reads the player's list, else the default list (the loading step); the list is saved
    // to the player's "feature.xml" either way.
    static void loadFeaturedList(Application& app, FeaturedManager& manager);

private:
    std::unique_ptr<FeaturedManager> featured_;
    std::unique_ptr<UniverseManager> universe_;
};

// Adds the module to the application.
void installBannersModule(Application& app);
// The factory names of the banners' and the catalogue's screens.
void registerBannerClasses();
