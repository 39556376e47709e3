/*
 * Runs a promotion button through the life of its page: prepare takes an item and holds the
 * manager, activate decides whether the button or the widget it replaces is seen, touchUp opens
 * the link, and unload or destruction gives everything back. item_, held_ and picture_ carry that
 * state between the calls, and giveBack clears them together. The overrides prepare, activate,
 * unload and touchUp run the base class first and go no further if the widget did not survive it.
 */
#include "playfield/ReactionResultPromoWidget.h"

#include <tinyxml.h>

#include "gui/JImage.h"
#include "online/ReactionResultPromoOperator.h"

namespace {

ReactionResultPromoOperator* g_reactionResultPromotions = nullptr;

}  // namespace

void ReactionResultPromoWidget::useOperator(ReactionResultPromoOperator* promotions) {
    g_reactionResultPromotions = promotions;
}

ReactionResultPromoOperator& ReactionResultPromoWidget::promotions() {
    return g_reactionResultPromotions ? *g_reactionResultPromotions : ReactionResultPromoOperator::instance();
}

ReactionResultPromoWidget::ReactionResultPromoWidget() = default;

ReactionResultPromoWidget::~ReactionResultPromoWidget() { giveBack(); }

void ReactionResultPromoWidget::loadXml(const std::string& basePath, TiXmlElement* element) {
    ToolbarButton::loadXml(basePath, element);
    if (!element) return;
    if (const char* replaced = element->Attribute("replace_button_with_name")) replacedName_ = replaced;
}

void ReactionResultPromoWidget::prepare() {
    const Watch self = watch();
    ToolbarButton::prepare();
    if (!self.alive()) return;
    // a page prepared again without an unload between gives its earlier promotion back first
    giveBack();
    ReactionResultPromoOperator& source = promotions();
    item_ = source.takeNextItem();
    // With no item nothing is held, so giveBack has no hold to return and activate hides the
    // button.
    if (!item_) return;
    if (item_->image)
        picture_.show(Widget::findImage(this, "promo_image", true),
                      source.manager().fullPath(item_->image->getLocalPath()));
    source.manager().hold();
    held_ = true;
}

void ReactionResultPromoWidget::activate() {
    const Watch self = watch();
    ToolbarButton::activate();
    if (!self.alive()) return;
    if (item_)
        promotions().manager().sendPromoStatistic(item_->link, &item_->target,
                                                                             "promo_2_0_reactionresult_promo_shown");
    setVisible(item_ != nullptr);
    if (replacedName_.empty()) return;
    // the button it stands in for, on the same page
    Widget* page = this;
    while (page->getParent()) page = page->getParent();
    // The reverse of the button's own visibility: hidden when there is an item, shown again when
    // there is none.
    if (Widget* replaced = page->findChild(replacedName_, true)) replaced->setVisible(item_ == nullptr);
}

void ReactionResultPromoWidget::unload() {
    const Watch self = watch();
    ToolbarButton::unload();
    if (!self.alive()) return;
    giveBack();
}

void ReactionResultPromoWidget::giveBack() {
    if (picture_.held()) picture_.release(Widget::findImage(this, "promo_image", true));
    item_ = nullptr;
    if (held_) {
        // Cleared before the release, so a second giveBack, as when destruction follows unload,
        // does not release the hold twice.
        held_ = false;
        // The release goes to the operator set at this moment, so a hold must be given back before
        // useOperator names another one.
        promotions().manager().release();
    }
}

void ReactionResultPromoWidget::touchUp(const ofPoint& point) {
    const Watch self = watch();
    ToolbarButton::touchUp(point);
    if (!self.alive()) return;
    if (containsParentPoint(point)) click();
}

void ReactionResultPromoWidget::click() {
    if (!item_) return;
    // Copied first, because opening the link may change or end the page; after openPromoLink
    // neither item_ nor another member is read.
    const std::string link = item_->link;
    const PromoTarget target = item_->target;
    // An item without a promo still opens its link, but no click statistic is sent for it.
    const bool campaign = item_->promo != nullptr;
    openPromoLink(link, "a result page promotion");
    if (campaign)
        promotions().manager().sendPromoStatistic(link, &target,
                                                                             "promo_2_0_reactionresult_promo_click");
}
