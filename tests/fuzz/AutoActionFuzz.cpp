// Reads arbitrary bytes as the automatic actions' save "auto_action.xml" (stored as the device
// keeps it) through the actions' own load, with the default products priced by the store;
// then drives what the loaded actions reach: purchase answers that start new actions, the
// purchase manager's bonuses of the products, the frames that withdraw actions as the clock
// moves (also backwards and to the end of 32-bit time) and a second load of what was written.
// The actions read back are those that were kept, and an action's own pack stays registered
// while the action runs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "driver/FuzzQuarantine.h"
#include "driver/TitleWorld.h"
#include "shop/AutoAction.h"
#include "shop/InAppManager.h"

namespace {

const char* const kAutoActionPrices =
    R"({"currency":"USD","prices":[{"id":"mana200","price":"$1.99"},{"id":"mana450","price":"$3.99"},)"
    R"({"id":"mana1000","price":"$7.99"},{"id":"mana3000","price":"$19.99"},{"id":"inappStarterKit","price":"$0.99"}]})";

using AutoActionRow = std::tuple<std::string, std::string, uint32_t>;

std::vector<AutoActionRow> autoActionRows(const AutoAction& actions) {
    std::vector<AutoActionRow> rows;
    for (const AutoAction::ActionData& action : actions.getActions())
        rows.emplace_back(action.id, action.infoID, action.startTime);
    return rows;
}

// Every action whose bonus names its own pack has that pack registered.
void autoActionPacksHeld(const AutoAction& actions, Commodities& goods) {
    for (const AutoAction::ActionData& action : actions.getActions()) {
        if (action.bonus.empty()) continue;
        const std::unique_ptr<BonusPack> own = goods.readBonusPackJson(action.bonus);
        if (own && own->name == action.bonusPackName() && !goods.getBonusPack(action.bonusPackName())) std::abort();
    }
}

void autoActionBonuses(InAppManager& manager) {
    for (const std::string& id : manager.getProductList())
        if (const InAppManager::Product* product = manager.getProductById(id)) manager.isBonusActive(*product);
    getStarterKitTimeLeft();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    titlefuzz::World& world = titlefuzz::world();
    world.reset();
    Config& config = world.config();
    config.setString("auto_action_enable", "1");
    config.setString("steam_prices", kAutoActionPrices);
    world.device().writeFile(AutoAction::filePath(), std::string(reinterpret_cast<const char*>(data), size));

    ShopModule& module = world.shop();
    module.setInAppManager(std::unique_ptr<InAppManager>(new InAppManager()));
    InAppManager& manager = *module.getInAppManager();
    manager.registerHandlers(config);
    manager.loadProducts(config);
    module.resetAutoActions();
    AutoAction* actions = module.getAutoActions();
    autoActionPacksHeld(*actions, world.goods());

    std::vector<std::string> ids{"mana200", "inappStarterKit", "mana1000"};
    for (const AutoAction::ActionData& action : actions->getActions()) {
        if (ids.size() > 8) break;
        ids.push_back(action.id);
    }
    for (const std::string& id : ids) {
        actions->onPurchaseAnswer(id);
        actions->findAction(id);
    }
    autoActionBonuses(manager);

    for (const int64_t step : {int64_t(0), int64_t(3600), int64_t(-7200), int64_t(3601), int64_t(0xFFFFFFFFLL)}) {
        titlefuzz::clockValue() += step;
        actions->update();
        autoActionBonuses(manager);
        // what the frame kept is what the next start reads
        const std::vector<AutoActionRow> kept = autoActionRows(*actions);
        module.resetAutoActions();
        actions = module.getAutoActions();
        if (autoActionRows(*actions) != kept) std::abort();
        autoActionPacksHeld(*actions, world.goods());
    }

    module.setInAppManager(std::unique_ptr<InAppManager>());
    world.dismissDialogs();
    return 0;
}
