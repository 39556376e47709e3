#pragma once
// "EpisodePromoWidget": the promotion banner of the episode, quest and puzzle menus. Each
// preparation takes the next campaign for its kind of menu ("promo_type": "episodes_episodes",
// "episodes_quests" or "episodes_puzzles"; campaigns of "episodes_all" come in every menu) and
// fills its children "promo_image", "promo_header" and "promo_body" (the layout's texts stay
// where the campaign's are empty); a tap on its button "promo_button" opens the campaign's
// link. The show is reported once per preparation, after the banner's centre has been on the
// screen for half a second without a break. Without a usable campaign the banner is hidden.
//
// The banner keeps the campaigns from being replaced (PromoManager::hold) only while it shows
// one, and gives back exactly what it took: its hold and the picture it acquired by its full
// path. A frame time that is negative or not finite counts as 0.
#include <cstdint>
#include <string>

#include "gui/JButton.h"
#include "gui/Widget.h"
#include "playfield/PromoPicture.h"

class EpisodePromoOperator;
struct EpisodePromoItem;

class EpisodePromoWidget : public Widget, public JButtonDelegate {
public:
    static constexpr double kShowSeconds = 0.5;

    EpisodePromoWidget();
    ~EpisodePromoWidget() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void unload() override;
    void update(double& elapsed) override;
    void buttonClicked(JButton* button) override;

    // The operator banners take their campaigns from (null: the process-wide one); tests set
    // their own.
    static void useOperator(EpisodePromoOperator* promotions);

    EpisodePromoItem* item() const { return item_; }
    int32_t screenKind() const { return screenKind_; }
    bool shownReported() const { return shownReported_; }

private:
    void giveBack();
    static EpisodePromoOperator& promotions();

    bool shownReported_ = false;
    double timer_ = 0;
    EpisodePromoItem* item_ = nullptr;
    int32_t screenKind_ = 0;
    bool held_ = false;
    PromoPicture picture_;  // the campaign picture on show
};
