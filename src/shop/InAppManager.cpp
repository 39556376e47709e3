#include "shop/InAppManager.h"

#include "app/Device.h"

void InAppManager::addProduct(const std::string& id, const std::string& price) {
    products_[id] = Product{id, price};
    productList_.push_back(id);
}

const InAppManager::Product* InAppManager::findProduct(const std::string& id) const {
    std::map<std::string, Product>::const_iterator it = products_.find(id);
    return it == products_.end() ? nullptr : &it->second;
}

bool InAppManager::isPending(const std::string& id) const {
    std::lock_guard<std::mutex> guard(pending_->lock);
    return pending_->ids.count(id) != 0;
}

bool InAppManager::buy(const std::string& id) {
    if (id.empty()) return false;
    Device* device = Device::instance();
    if (!device) return false;
    {
        std::lock_guard<std::mutex> guard(pending_->lock);
        if (!pending_->ids.insert(id).second) return false;
    }
    // the answer holds the pending set only weakly: a late answer after the manager went
    // finds nothing to update
    std::weak_ptr<PendingSet> weak = pending_;
    const bool started = device->buyInApp(
        id, [weak](const std::string& product, const std::string&, int32_t, const std::string&) {
            if (std::shared_ptr<PendingSet> set = weak.lock()) {
                std::lock_guard<std::mutex> guard(set->lock);
                set->ids.erase(product);
            }
        });
    if (!started) {
        std::lock_guard<std::mutex> guard(pending_->lock);
        pending_->ids.erase(id);
    }
    return started;
}

std::function<void(bool)> InAppManager::completionCallback() {
    std::weak_ptr<PendingSet> weak = pending_;
    return [weak](bool) {
        if (std::shared_ptr<PendingSet> state = weak.lock()) ++state->retrievals;
    };
}
