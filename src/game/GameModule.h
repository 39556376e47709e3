#pragma once
// The game layer's part of an Application: the game model (the game flow, the commodity
// registry, the notifications, published by the constructor; the achievements, made while
// loading), the purchase manager, the game's commands and the answers the application layer
// asks of the game (GameServices). The program's module installer adds one to every
// application (installGameModule); start-up fills it:
//   settings  (set-up, before the settings are read) the sibling title's older configuration
//             file is detected and kept aside for the save converter
//   data      NotificationMng::load, Commodities::loadFolder of resourcePath("shop"),
//             GameFlow::init of resourcePath("tessel_zorvan.xml")
//   saves     the sibling title's converter, then every game's save lifted to the current
//             version
//   services  the achievements manager (on the application's timers), once; the purchase
//             manager with the products of the settings' "inapp" keys, unless one was set
//   title     the automatic actions made anew; this title's game object ("current_game",
//             once per process), init, configure
//   handlers  the ad-hint listener (purchases before the first hint dialog count too); the
//             timed offers
// Each frame it updates the commodities; a merged remote configuration reloads the bonus
// packs; a bought product is tracked with the device. Its shutdown (from the application's
// destructor) shuts the title object down and deletes the model, achievements first.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/AppModule.h"
#include "app/GameServices.h"
#include "gui/DialogDelegate.h"

class AchievementsMng;
class Application;
class AutoAction;
class BonusPack;
class Commodities;
class GameFlow;
class InAppManager;
class NotificationMng;

class GameModule : public AppModule, public GameServices, public DialogDelegate {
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
    // The purchase manager; null until one was set. Owned here.
    InAppManager* getInAppManager() const { return inAppManager_.get(); }
    void setInAppManager(std::unique_ptr<InAppManager> manager);
    // The automatic actions; null until the loading made them. Owned here and published.
    AutoAction* getAutoActions() const { return autoActions_.get(); }
    void resetAutoActions();

    // Makes this title's game object ("current_game") once per process, then init and
    // configure with the application's settings.
    void createTitleGame(Application& app);
    // Marks the first showing of the mini game when the named game's description asks for it.
    void markFirstShowRevavi(Application& app, const std::string& gameName);

    // AppModule
    void load(Application& app, LoadStage stage) override;
    void convertSaves(Application& app, bool afterRestore) override;
    void update(Application& app, double& delta) override;
    void updateAfterTimers(Application& app) override;
    void configChanged(Application& app) override;
    // The game's commands (GameCommands.cpp).
    bool handleCommand(Application& app, const std::string& name, const std::vector<std::string>& params,
                       bool& result) override;
    void onEvent(Application& app, Event* event) override;
    void shutdown(Application& app) override;

    // GameServices
    std::size_t discoveredElementCount() override;
    bool addCommodity(const std::string& name, uint32_t amount) override;
    bool showCommodityReward(const std::string& title, const std::string& name, uint32_t amount) override;
    void connectSocialNetwork(const std::string& network) override;

    // DialogDelegate: the restore-purchases question.
    void dialogClosed(Dialog* dialog, int value) override;

private:
    // Commands that take several steps (GameCommands.cpp).
    bool commandGameLayout(Application& app, const std::vector<std::string>& params);
    void commandBuyEnergy(Application& app, const std::vector<std::string>& params);
    void commandRestoreInapps(Application& app);
    void continueGame(Application& app);
    void retrievePurchases();

    std::unique_ptr<NotificationMng> notifications_;
    std::unique_ptr<Commodities> commodities_;
    std::unique_ptr<GameFlow> gameFlow_;
    std::unique_ptr<AchievementsMng> achievements_;
    std::unique_ptr<InAppManager> inAppManager_;
    // the automatic actions (made again at every load, updated after the purchases)
    std::unique_ptr<AutoAction> autoActions_;
    // the pack the server's reward box shows
    std::unique_ptr<BonusPack> rewardPack_;
};

// The game layer's part of the module installer: adds a game module and makes it the
// application's game services.
void installGameModule(Application& app);
