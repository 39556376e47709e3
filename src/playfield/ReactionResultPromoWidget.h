#pragma once
// "ReactionResultPromoWidget": the promotion button of the reaction-result page. Its
// preparation takes the next reaction-result campaign (ReactionResultPromoOperator); with one
// it shows the campaign's picture in its child image "promo_image" and a tap opens the
// campaign's link. While it shows a promotion, the page's widget named by
// "replace_button_with_name" is hidden (and shown on a page without one). "tap" names the
// tap picture as for every toolbar button.
//
// The widget keeps the campaigns from being replaced (PromoManager::hold) only while it shows
// one, and gives back exactly what it took: its hold and the picture it acquired by its full
// path.
#include <string>

#include "playfield/PromoPicture.h"
#include "playfield/ToolbarButton.h"

class ReactionResultPromoOperator;
struct ReactionResultPromoItem;

class ReactionResultPromoWidget : public ToolbarButton {
public:
    ReactionResultPromoWidget();
    ~ReactionResultPromoWidget() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void activate() override;
    void unload() override;
    void touchUp(const ofPoint& point) override;

    // The operator widgets take their campaigns from (null: the process-wide one); tests set
    // their own.
    static void useOperator(ReactionResultPromoOperator* promotions);

    ReactionResultPromoItem* item() const { return item_; }
    const std::string& replacedName() const { return replacedName_; }

private:
    void click();
    void giveBack();
    static ReactionResultPromoOperator& promotions();

    ReactionResultPromoItem* item_ = nullptr;
    std::string replacedName_;
    bool held_ = false;
    PromoPicture picture_;  // the campaign picture on show
};
