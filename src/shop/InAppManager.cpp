#include "shop/InAppManager.h"

#include "app/Device.h"
#include "ofLog.h"

void InAppManager::addProduct(const std::string& id, const std::string& price) {
    products[id] = Product{id, price};
    productList.push_back(id);
}

const InAppManager::Product* InAppManager::findProduct(const std::string& id) const {
    std::map<std::string, Product>::const_iterator it = products.find(id);
    return it == products.end() ? nullptr : &it->second;
}

bool InAppManager::buy(const std::string& id) {
    if (id.empty() || pending.count(id)) return false;
    Device* device = Device::instance();
    if (!device) return false;
    pending.insert(id);
    const bool started = device->buyInApp(
        id, [this](const std::string& product, const std::string&, int32_t, const std::string&) {
            pending.erase(product);
        });
    if (!started) pending.erase(id);
    return started;
}
