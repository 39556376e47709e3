#include "game/GameModule.h"

#include <stdexcept>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "game/Achievements.h"
#include "game/AdHintListener.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameSocial.h"
#include "game/Notifications.h"
#include "game/RewardBox.h"
#include "game/SaveConverter.h"
#include "game/SaveConverterCommon.h"
#include "game/TesselGame.h"
#include "core/FactoryObject.h"
#include "app/MessageLists.h"
#include "game/LogicEpisode.h"
#include "ofLog.h"

GameModule::GameModule(Application& app)
    : notifications_(new NotificationMng()),
      commodities_(new Commodities()),
      gameFlow_(new GameFlow()),
      rewardPack_(new BonusPack()) {
    NotificationMng::setInstance(notifications_.get());
    Commodities::setInstance(commodities_.get());
    GameFlow::setInstance(gameFlow_.get());
    rewardPack_->stat = "serverreward";
    rewardPack_->needApply = false;
}

GameModule::~GameModule() = default;

void GameModule::addBeforeTitleGame(std::function<void(Application&)> step) {
    if (step) beforeTitleGame_.push_back(std::move(step));
}

GameModule* GameModule::find(const Application& app) { return app.findModule<GameModule>(); }

GameModule& GameModule::of(const Application& app) {
    GameModule* module = find(app);
    if (!module) throw std::logic_error("the application has no game module (no module installer was set)");
    return *module;
}

void GameModule::load(Application& app, LoadStage stage) {
    switch (stage) {
    case LoadStage::Settings:
        // an older release's file of a sibling title is kept aside for the save converter
        Config::setOlderReleaseDetector(&detectSiblingConfig);
        break;
    case LoadStage::Data:
        notifications_->load();
        commodities_->loadFolder(app.resourcePath("shop"));
        gameFlow_->init(app.resourcePath("tessel_zorvan.xml"));
        break;
    case LoadStage::Services:
        if (!achievements_) {
            achievements_.reset(new AchievementsMng(&app.getScheduler()));
            AchievementsMng::setInstance(achievements_.get());
        }
        break;
    case LoadStage::Pictures:
        break;
    case LoadStage::Title:
        for (const std::function<void(Application&)>& step : beforeTitleGame_) step(app);
        createTitleGame(app);
        break;
    case LoadStage::Handlers:
        // purchases made before the first hint dialog count for the ad-hint pause too
        AdHintListener::instance();
        break;
    }
}

void GameModule::createTitleGame(Application& app) {
    // one title object per process, kept until the process ends
    if (ITesselGame::current()) return;
    ITesselGame* title = im::FactoryObject::create<ITesselGame>("current_game");
    if (!title) {
        ofLog(OF_ERROR, "no title object is registered as \"current_game\"");
        return;
    }
    if (!ITesselGame::setCurrent(title)) {
        delete title;
        return;
    }
    title->init();
    if (Config* config = app.getConfig()) title->configure(*config);
}

void GameModule::convertSaves(Application& app, bool /*afterRestore*/) {
    const std::string title = Device::instance() ? Device::instance()->getGameID() : std::string();
    // an older release's configuration of a sibling title, with its text saves
    runSiblingSaveConverter(title, app.getConfig());
    // every game's save lifted to the current save version (the title's own converter class
    // when one is registered, else the common one)
    upgradeGameSaves(title);
}

void GameModule::update(Application&, double&) {
    if (commodities_) commodities_->update();
}

void GameModule::configChanged(Application&) {
    if (commodities_) commodities_->loadBonusPacksFromConfig();
}

void GameModule::shutdown(Application&) {
    // the game model goes while the writable folder is still known (its lists are written)
    if (ITesselGame* title = ITesselGame::current()) title->shutdown();
    if (AchievementsMng::instance() == achievements_.get()) AchievementsMng::setInstance(nullptr);
    achievements_.reset();
    gameFlow_.reset();
    commodities_.reset();
    notifications_.reset();
}

void GameModule::markFirstShowRevavi(Application& app, const std::string& gameName) {
    Game* game = gameFlow_->getGame(gameName);
    if (!game || !game->getEpisode() || !game->getEpisode()->has("firstShowRevavi")) return;
    app.getMessageLists().clear("firstShowRevavi");
    app.getMessageLists().add("firstShowRevavi", "1");
}

std::size_t GameModule::discoveredElementCount() {
    // the list of every element ever opened, not the current game's: on the main menu there
    // is no current game, and a restarted game opens fewer than the player knows
    return gameFlow_ ? gameFlow_->getOpenedElementsManager().getMainList().size() : 0;
}

bool GameModule::addCommodity(const std::string& name, uint32_t amount) {
    Commodity* commodity = commodities_ ? commodities_->get(name) : nullptr;
    if (!commodity) return false;
    commodity->add(amount, false);
    return true;
}

bool GameModule::showCommodityReward(const std::string& title, const std::string& name, uint32_t amount) {
    Commodity* commodity = commodities_ ? commodities_->get(name) : nullptr;
    if (!commodity) return false;
    rewardPack_->items.clear();
    BonusPackItem item;
    item.commodity = commodity;
    item.amount = static_cast<int32_t>(amount > static_cast<uint32_t>(BonusPack::kMaxItemAmount)
                                           ? static_cast<uint32_t>(BonusPack::kMaxItemAmount)
                                           : amount);
    item.showAmount = true;
    rewardPack_->items.push_back(item);
    RewardBox::show(nullptr, rewardPack_.get(), title);
    return true;
}

void installGameModule(Application& app) {
    std::unique_ptr<GameModule> module(new GameModule(app));
    app.setGameServices(module.get());
    app.addModule(std::move(module));
}

void GameModule::connectSocialNetwork(const std::string& network) { GameSocial::connect(network); }
