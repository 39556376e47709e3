#pragma once
// The game layer's part of an Application: the game model (the game flow, the commodity
// registry, the notifications, published by the constructor; the achievements, made while
// loading), the game's commands and the answers the application layer asks of the game
// (GameServices). The program's module installer adds one to every application
// (installGameModule), before the modules of the layers above it (the online services', the
// shop's); start-up fills it:
//   settings  (set-up, before the settings are read) the sibling title's older configuration
//             file is detected and kept aside for the save converter
//   data      NotificationMng::load, Commodities::loadFolder of resourcePath("shop"),
//             GameFlow::init of resourcePath("tessel_zorvan.xml")
//   saves     the sibling title's converter, then every game's save lifted to the current
//             version
//   services  the achievements manager (on the application's timers), once
//   title     the steps a higher layer added (addBeforeTitleGame: the shop makes its
//             automatic actions anew), then this title's game object ("current_game", once
//             per process), init, configure
//   handlers  the ad-hint listener (purchases before the first hint dialog count too)
// Each frame it updates the commodities; a merged remote configuration reloads the bonus
// packs. Its shutdown (from the application's destructor) shuts the title object down and
// deletes the model, achievements first. The reward box of showCommodityReward is the one
// installed in game/RewardBox.h, the social connection the one of game/GameSocial.h.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppModule.h"
#include "app/GameServices.h"

class AchievementsMng;
class Application;
class BonusPack;
class Commodities;
class GameFlow;
class NotificationMng;

class GameModule : public AppModule, public GameServices {
public:
    explicit GameModule(Application& app);
    ~GameModule() override;

    // The game module of an application; null when it has none.
    static GameModule* find(const Application& app);
    // The same for an application the installer equipped (throws std::logic_error without one).
    static GameModule& of(const Application& app);

    GameFlow& getGameFlow() { return *gameFlow_; }
    Commodities& getCommodities() { return *commodities_; }
    NotificationMng& getNotificationMng() { return *notifications_; }
    // Made while loading; null before.
    AchievementsMng* getAchievementsMng() const { return achievements_.get(); }
    // A step of a higher layer's module for the title stage, run right before this title's
    // game object is made, after the steps added before it.
    void addBeforeTitleGame(std::function<void(Application&)> step);
    // Makes this title's game object ("current_game") once per process, then init and
    // configure with the application's settings.
    void createTitleGame(Application& app);
    // Marks the first showing of the mini game when the named game's description asks for it.
    void markFirstShowRevavi(Application& app, const std::string& gameName);

    // AppModule
    void load(Application& app, LoadStage stage) override;
    void convertSaves(Application& app, bool afterRestore) override;
    void update(Application& app, double& delta) override;
    void configChanged(Application& app) override;
    // The game's commands (GameCommands.cpp).
    bool handleCommand(Application& app, const std::string& name, const std::vector<std::string>& params,
                       bool& result) override;
    void shutdown(Application& app) override;

    // GameServices
    std::size_t discoveredElementCount() override;
    bool addCommodity(const std::string& name, uint32_t amount) override;
    bool showCommodityReward(const std::string& title, const std::string& name, uint32_t amount) override;
    void connectSocialNetwork(const std::string& network) override;

private:
    // Commands that take several steps (GameCommands.cpp).
    bool commandGameLayout(Application& app, const std::vector<std::string>& params);
    void continueGame(Application& app);

    std::unique_ptr<NotificationMng> notifications_;
    std::unique_ptr<Commodities> commodities_;
    std::unique_ptr<GameFlow> gameFlow_;
    std::unique_ptr<AchievementsMng> achievements_;
    std::vector<std::function<void(Application&)>> beforeTitleGame_;
    // the pack the server's reward box shows
    std::unique_ptr<BonusPack> rewardPack_;
};

// The game layer's part of the module installer: adds a game module and makes it the
// application's game services.
void installGameModule(Application& app);
