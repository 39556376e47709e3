#pragma once
// The purchase manager as the application uses it: its products (id -> price text), the two
// product lists handed to the device when purchases are restored, its completion callback,
// and buying a product. Purchases go through the device; a product with a pending purchase
// is refused. The device may answer a purchase later and on another thread: the pending set
// has its own lock, and an answer that comes after the manager is gone is dropped.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class InAppManager {
public:
    struct Product {
        std::string id;
        std::string price;  // localised price text, e.g. "$1.99"
    };

    void addProduct(const std::string& id, const std::string& price);
    // Null when the manager has no product of that id.
    const Product* findProduct(const std::string& id) const;

    // Starts the purchase through the device; false when refused (unknown to the device,
    // already pending).
    bool buy(const std::string& id);
    bool isPending(const std::string& id) const;

    std::vector<std::string>& getProductList() { return productList_; }
    std::vector<std::string>& getPurchaseList() { return purchaseList_; }
    // The callback handed to the device with the two lists when purchases are restored; it
    // counts the retrievals and does nothing once the manager is gone.
    std::function<void(bool)> completionCallback();
    int getRetrievals() const { return pending_->retrievals; }

private:
    struct PendingSet {
        std::mutex lock;
        std::set<std::string> ids;
        std::atomic<int> retrievals{0};
    };
    std::map<std::string, Product> products_;
    std::shared_ptr<PendingSet> pending_ = std::make_shared<PendingSet>();
    std::vector<std::string> productList_;
    std::vector<std::string> purchaseList_;
};
