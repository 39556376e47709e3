#pragma once
// The main-menu promotion's campaigns (type "main_menu"), each with its banner picture
// ("main_menu_promo_image") and link, taken one after the other by the main menu's sliding
// banner.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "online/PromoManager.h"

struct MainMenuPromoItem : PromoItem {
    PromoContent* image = nullptr;
    std::string link;
    PromoTarget target;

    bool isUsable() const { return PromoContent::isDownloaded(image); }
};

class MainMenuPromoOperator final : public PromoOperator {
public:
    // The one operator, made on first use (the banner's first update) and kept until exit.
    static MainMenuPromoOperator& instance();

    // An operator over a promotion client; registers with it and refreshes.
    explicit MainMenuPromoOperator(PromoManager& manager);
    ~MainMenuPromoOperator();
    MainMenuPromoOperator(const MainMenuPromoOperator&) = delete;
    MainMenuPromoOperator& operator=(const MainMenuPromoOperator&) = delete;

    void refresh() override;
    // The first usable item, moved to the back (a new ordering after the round's last item);
    // null and the list unchanged when none is usable.
    MainMenuPromoItem* takeNextItem();

    PromoManager& manager() { return manager_; }
    const std::vector<std::unique_ptr<MainMenuPromoItem>>& items() const { return items_; }
    void setDraw(PromoDraw draw) { draw_ = std::move(draw); }

private:
    PromoManager& manager_;
    int32_t endMarker_ = 0;
    std::vector<std::unique_ptr<MainMenuPromoItem>> items_;
    PromoDraw draw_;
};
