// Reads arbitrary bytes as the purchase records "purchases.xml" through the purchase manager's
// own load, with the default products and their handlers; then drives what the records
// trigger: the store answers again for the recorded receipts (the same product, another
// product, no receipt) and confirms consumptions, and the frames deliver and consume. An
// answer without receipt always adds a record. Whatever was loaded, a record the manager holds
// is never lost by writing the file and reading it again: the same products, receipts and
// statuses come back (a consumption asked for counts as delivered, as the file keeps it).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "driver/FuzzQuarantine.h"
#include "driver/TitleWorld.h"
#include "shop/InAppManager.h"

namespace {

using PurchaseRow = std::tuple<std::string, std::string, int>;

std::vector<PurchaseRow> purchaseRows(const InAppManager& manager) {
    std::vector<PurchaseRow> rows;
    for (const auto& entry : manager.records()) {
        const int status = entry.second.status == InAppManager::kConsumeRequested ? int(InAppManager::kDelivered)
                                                                                  : entry.second.status;
        rows.emplace_back(entry.second.name, entry.second.receipt, status);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The records written and read again by a second manager of the same file.
void checkPurchasesSurvive(const InAppManager& manager) {
    if (!manager.save()) return;
    InAppManager again;
    again.setFilePath(manager.filePath());
    again.load();
    if (purchaseRows(again) != purchaseRows(manager)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    titlefuzz::World& world = titlefuzz::world();
    world.reset();
    const std::string path = world.app().documentPath(InAppManager::kFileName);
    world.device().writeFile(path, std::string(reinterpret_cast<const char*>(data), size));

    ShopModule& module = world.shop();
    module.setInAppManager(std::unique_ptr<InAppManager>(new InAppManager()));
    InAppManager& manager = *module.getInAppManager();
    manager.registerHandlers(world.config());
    manager.loadProducts(world.config());
    manager.load();
    checkPurchasesSurvive(manager);

    // the store reports the recorded purchases again, and one of them for another product
    const BuyInAppCallback bought = manager.purchaseCompletion();
    const BuyInAppCallback consumed = manager.consumeCompletion();
    const std::vector<std::pair<std::string, InAppManager::Purchase>> loaded = manager.records();
    size_t answered = 0;
    const auto answer = [&manager, &bought](const std::string& id, const std::string& receipt) {
        const size_t before = manager.records().size();
        bought(id, receipt, 1, std::string());
        // an answer without receipt is a transaction of its own: one record more
        if (receipt.empty() && manager.records().size() != before + 1) std::abort();
    };
    for (const auto& entry : loaded) {
        if (++answered > 4) break;
        answer(entry.second.name, entry.second.receipt);
        answer("mana450", entry.second.receipt);
        answer(entry.second.name, std::string());
        checkPurchasesSurvive(manager);
    }
    for (int frame = 0; frame < 6 && manager.update(); ++frame) {
    }
    answered = 0;
    for (const auto& entry : manager.records()) {
        if (++answered > 4) break;
        consumed(entry.second.name, entry.second.receipt, 1, std::string());
        consumed(entry.second.name, entry.second.receipt, 0, "inapp_pending");
    }
    manager.update();
    checkPurchasesSurvive(manager);
    for (const std::string& id : manager.getProductList())
        if (const InAppManager::Product* product = manager.getProductById(id)) manager.isBonusActive(*product);
    manager.getBonusOfferProduct(true);

    module.setInAppManager(std::unique_ptr<InAppManager>());
    world.dismissDialogs();
    return 0;
}
