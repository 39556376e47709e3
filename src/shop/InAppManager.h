#pragma once
// The purchase manager as the application uses it: its products (id -> price text), the two
// product lists handed to the device when purchases are restored, its completion callback,
// and buying a product. Purchases go through the device; a product with a pending purchase
// is refused.
#include <functional>
#include <map>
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
    bool isPending(const std::string& id) const { return pending.count(id) != 0; }

    std::vector<std::string>& getProductList() { return productList; }
    std::vector<std::string>& getPurchaseList() { return purchaseList; }
    // Called by the device when restored purchases have been retrieved.
    void onPurchasesRetrieved(bool success) { ++retrievals; }
    int getRetrievals() const { return retrievals; }

private:
    std::map<std::string, Product> products;
    std::set<std::string> pending;
    std::vector<std::string> productList;
    std::vector<std::string> purchaseList;
    int retrievals = 0;
};
