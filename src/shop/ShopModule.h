#pragma once
// The shop's part of an Application: the purchase manager, the automatic actions, the bonus
// checker, the timed offers and the purchase commands. The program's module installer adds it
// after the game's and the online services' modules (installShopModule); start-up fills it:
//   services  the bonus checker (made once for the process; it starts watching the free
//             bonuses on the main thread); the purchase manager with the products of the
//             settings' "inapp" keys, unless one was set
//   title     the automatic actions made anew, through the game module right before the
//             title's game object is made (GameModule::addBeforeTitleGame); then the purchases
//             recorded earlier (processed from the next frame on) and the device's completions
//   handlers  the timed offers, set up on the main thread
// Each frame, right after the timers, the purchase manager's answers are processed, then the
// automatic actions look at them; at the frame's end a waiting box of the timed offers may be
// shown (AutoOffers::frame). A bought product ("event_inapp_buy") is tracked with the
// device. Its commands (asked after the game module's, names compared exactly):
//   buy_energy <key or product>  the product of the key's settings ("id"), else the parameter,
//                                posted as "event_inapp_click" and bought
//   restore_inapps               asks whether to restore the purchases (at once when the
//                                setting "disable_query_retrive_purchases" is on), then asks the
//                                device for them
//   buy_energy2 <product>        the box that asks whether to buy the product (for an owned
//                                one InAppManager::refuseOwned answers instead)
//
// installShopHooks (run by installShopModule, and by the program's start) installs, once for
// the process, the bonus checker as the game's reward box (game/RewardBox.h).
#include <memory>
#include <string>
#include <vector>

#include "app/AppModule.h"
#include "gui/DialogDelegate.h"

class AutoAction;
class InAppManager;

class ShopModule : public AppModule, public DialogDelegate {
public:
    ShopModule();
    ~ShopModule() override;

    // The shop module of an application; null when it has none.
    static ShopModule* find(const Application& app);
    // The same for an application the installer equipped (throws std::logic_error without one).
    static ShopModule& of(const Application& app);
    // The purchase manager of the published application; null without one.
    static InAppManager* currentInAppManager();

    // The purchase manager; null until one was set. Owned here.
    InAppManager* getInAppManager() const { return inAppManager_.get(); }
    void setInAppManager(std::unique_ptr<InAppManager> manager);
    // The automatic actions; null until the loading made them. Owned here and published.
    AutoAction* getAutoActions() const { return autoActions_.get(); }
    void resetAutoActions();

    // AppModule
    void load(Application& app, LoadStage stage) override;
    void updateAfterTimers(Application& app) override;
    // The frame: the timed offers look for a quiet moment for a waiting box.
    void update(Application& app, double& delta) override;
    bool handleCommand(Application& app, const std::string& name, const std::vector<std::string>& params,
                       bool& result) override;
    void onEvent(Application& app, Event* event) override;

    // DialogDelegate: the restore-purchases question.
    void dialogClosed(Dialog* dialog, int value) override;

private:
    // The product id of a configuration key ("id" of its JSON value), else the text itself.
    static std::string productOf(const Application& app, const std::string& keyOrId);
    void commandBuyEnergy(Application& app, const std::vector<std::string>& params);
    void commandRestoreInapps(Application& app);
    void retrievePurchases();

    std::unique_ptr<InAppManager> inAppManager_;
    // the automatic actions (made again at every load, updated after the purchases)
    std::unique_ptr<AutoAction> autoActions_;
};

void installShopHooks();
// Installs the hooks and adds a shop module to the application, after its game module
// (installGameModule; throws std::logic_error without one).
void installShopModule(Application& app);
