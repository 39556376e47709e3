/*
 * Ties purchases, automatic actions, timed offers and bonuses to the application's loading stages,
 * frames, events and text commands. The module owns the purchase manager and the automatic
 * actions, while the bonus checker and the offers are reached through instances of their own. A
 * purchase command turns its parameter into a product id and hands it to the manager, or opens a
 * question box first. The manager and the automatic actions appear only as loading proceeds, so
 * the code that uses them checks for null.
 */
#include "shop/ShopModule.h"

#include <stdexcept>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "game/GameModule.h"
#include "game/RewardBox.h"
#include "gui/Dialog.h"
#include "gui/JMessageBox.h"
#include "gui/JMessageBoxManager.h"
#include "ofUtils.h"
#include "shop/AutoAction.h"
#include "shop/AutoOffers.h"
#include "shop/BonusChecker.h"
#include "shop/BuyInAppMessageBox.h"
#include "shop/InAppManager.h"
#include "utils/Base64.h"
#include "utils/StringUtils.h"
#include "utils/json/JsonDocument.h"

namespace {

// Tag of the restore-purchases question.
const int kRestoreInappsTag = 1;

}  // namespace

// Defined here, like the destructor, because the header only declares InAppManager and AutoAction,
// and unique_ptr needs the full types to destroy them.
ShopModule::ShopModule() = default;

// The published pointer is cleared only while it still names this module's object, so actions
// published by another module stay in place. The members are destroyed after this body, so nothing
// published dangles.
ShopModule::~ShopModule() {
    if (AutoAction::instance() == autoActions_.get()) AutoAction::setInstance(nullptr);
}

ShopModule* ShopModule::find(const Application& app) { return app.findModule<ShopModule>(); }

ShopModule& ShopModule::of(const Application& app) {
    ShopModule* module = find(app);
    if (!module) throw std::logic_error("the application has no shop module (no module installer was set)");
    return *module;
}

// Also null while the module exists but its Services stage has not made a manager yet.
InAppManager* ShopModule::currentInAppManager() {
    Application* app = Application::instance();
    ShopModule* module = app ? find(*app) : nullptr;
    return module ? module->getInAppManager() : nullptr;
}

// Destroys the manager held before. One set ahead of the Services stage is kept by load, which
// then also skips reading the products and registering the handlers for it.
void ShopModule::setInAppManager(std::unique_ptr<InAppManager> manager) { inAppManager_ = std::move(manager); }

// Unpublishes the old object before destroying it, and destroys it before making the new one, so
// the published pointer never names a dead object and this module never holds two.
void ShopModule::resetAutoActions() {
    if (AutoAction::instance() == autoActions_.get()) AutoAction::setInstance(nullptr);
    autoActions_.reset();
    autoActions_.reset(new AutoAction());
    AutoAction::setInstance(autoActions_.get());
}

void ShopModule::load(Application& app, LoadStage stage) {
    switch (stage) {
    case LoadStage::Services:
        // the one reward operation of the process, kept to its end; it starts watching the
        // free bonuses on the main thread
        BonusChecker::create();
        app.addModuleStep([] {
            // The instance is looked up when the step runs, not captured when it is queued.
            if (BonusChecker* checker = BonusChecker::instance()) checker->refresh();
        });
        // the purchase manager, with the products the settings define
        if (!inAppManager_) {
            inAppManager_.reset(new InAppManager());
            // Without a config the manager is still made, only without products or handlers from
            // the settings.
            if (Config* config = app.getConfig()) {
                inAppManager_->loadProducts(*config);
                inAppManager_->registerHandlers(*config);
            }
        }
        break;
    case LoadStage::Title:
        // (the automatic actions were made anew before the title's game object)
        // the purchases recorded earlier, processed from the next frame on
        if (inAppManager_) inAppManager_->load();
        // The device is passed by reference, so it must exist; without one the recorded purchases
        // are still loaded.
        if (inAppManager_ && Device::instance()) inAppManager_->storeDeviceCompletions(*Device::instance());
        break;
    case LoadStage::Handlers:
        // the offers live on the main thread (its scheduler, its pages)
        app.addModuleStep([] { AutoOffers::instance().init(); });
        break;
    default:
        break;
    }
}

void ShopModule::updateAfterTimers(Application&) {
    // the purchases answered meanwhile, before the automatic actions look at them
    if (inAppManager_) inAppManager_->update();
    // Null until resetAutoActions has run, so earlier frames skip this.
    if (autoActions_) autoActions_->update();
}

void ShopModule::update(Application& app, double& delta) { AutoOffers::instance().frame(app, delta); }

// Tracks a purchase only when the event carries a document whose id names a product the manager
// knows; otherwise it ends without a trace.
void ShopModule::onEvent(Application&, Event* event) {
    if (!event || event->name() != "event_inapp_buy") return;
    JEvent* bought = dynamic_cast<JEvent*>(event);
    JsonDocument* data = bought ? bought->document() : nullptr;
    const std::string id = data ? data->getMember("id").asString() : std::string();
    const InAppManager::Product* product = (!id.empty() && inAppManager_) ? inAppManager_->getProductById(id) : nullptr;
    if (product) {
        const std::string ticket = data ? base64Decode(data->getMember("ticket").asString()) : std::string();
        // The price is display text, so only digits and points are kept: "$4.99" becomes "4.99"
        // and then the number 4.99.
        std::string digits;
        for (char c : product->price)
            if ((c >= '0' && c <= '9') || c == '.') digits.push_back(c);
        const float price = ofToFloat(digits);
        if (Device* device = Device::instance())
            device->trackPurchase(product->id, floatToString(price), std::string(), ticket);
    }
}

// Returning true means the name belongs to the shop, not that something was bought: a command
// without its parameter is claimed too. The result stays false on every path.
bool ShopModule::handleCommand(Application& app, const std::string& name, const std::vector<std::string>& params,
                               bool& result) {
    result = false;
    if (name == "buy_energy") {
        commandBuyEnergy(app, params);
        return true;
    }
    if (name == "restore_inapps") {
        commandRestoreInapps(app);
        return true;
    }
    if (name == "buy_energy2") {
        if (params.empty()) return true;
        // an owned product is not asked about
        if (inAppManager_ && inAppManager_->refuseOwned(productOf(app, params[0]))) return true;
        JMessageBox* box = app.getMessageBoxManager().acquire(JMessageBox::kDefaultLayout);
        box->setPrice(std::string());
        app.presentOwnedDialog(box, false, new BuyInAppMessageBox(params[0]), 0, "MESSAGEBOX_YES", "MESSAGEBOX_NO",
                               "BUY_THIS_INAPP");
        return true;
    }
    return false;
}

// With a key "pack" set to {"id":"coins_a"} this gives "coins_a". Without a config or an id the
// text comes back unchanged, so commands accept product ids directly.
std::string ShopModule::productOf(const Application& app, const std::string& keyOrId) {
    std::string product;
    if (Config* config = app.getConfig()) {
        JsonDocument value(config->getString(keyOrId));
        product = value.getMember("id").asString();
    }
    return product.empty() ? keyOrId : product;
}

void ShopModule::commandBuyEnergy(Application& app, const std::vector<std::string>& params) {
    if (params.empty()) return;
    std::string product = productOf(app, params[0]);
    // The click is posted before the purchase and even without a manager. Listeners get a pointer
    // to a local string, which must not be kept after this function returns.
    EventDispatcher::instance().post("event_inapp_click", &app, &product);
    if (inAppManager_) inAppManager_->buy(product);
}

void ShopModule::commandRestoreInapps(Application& app) {
    Config* config = app.getConfig();
    if (config && config->getBool("disable_query_retrive_purchases")) {
        retrievePurchases();
        return;
    }
    // The answer comes back through dialogClosed, which recognises this question by its tag.
    app.showPlainMessageBox("MESSAGEBOX_RESTORE_INAPPS", this, kRestoreInappsTag, "MESSAGEBOX_RESTORE_INAPPS_OK",
                            "MESSAGEBOX_RESTORE_INAPPS_CANCEL");
}

void ShopModule::retrievePurchases() {
    if (inAppManager_) inAppManager_->restorePurchases();
}

// Needs both the tag and the left button, so a cancelled question or another message box restores
// nothing.
void ShopModule::dialogClosed(Dialog* dialog, int value) {
    JMessageBox* box = dynamic_cast<JMessageBox*>(dialog);
    if (!box) return;
    if (value == kRestoreInappsTag && box->result == JMessageBox::ResultLeft) retrievePurchases();
}

void installShopHooks() { RewardBox::install(&BonusChecker::showReward); }

void installShopModule(Application& app) {
    installShopHooks();
    // Throws without a game module, before anything is added, so a failed call leaves the
    // application without a shop module.
    GameModule& game = GameModule::of(app);
    app.addModule(std::unique_ptr<AppModule>(new ShopModule()));
    // the automatic actions are made anew right before the title's game object, as they
    // always were
    game.addBeforeTitleGame([](Application& owner) {
        // The module is looked up through the owner each time, so the callback keeps no pointer to
        // it.
        if (ShopModule* shop = ShopModule::find(owner)) shop->resetAutoActions();
    });
}
