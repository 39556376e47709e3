/*
 * Ties a banner's time on screen to one campaign borrowed from the promotion operator. Loading the
 * XML fixes the kind of menu, preparing takes a campaign, fills the children and places a hold on
 * the manager, and unloading or destruction undoes this through one shared routine. In between,
 * the per-frame update times the show and a tap opens the link and reports the click. The campaign
 * pointer is null while there is nothing to show, so reporting and tapping test it first.
 */
#include "playfield/EpisodePromoWidget.h"

#include <tinyxml.h>

#include <cmath>

#include "graphics/ScreenScale.h"
#include "gui/JImage.h"
#include "gui/Label.h"
#include "online/EpisodePromoOperator.h"

namespace {

EpisodePromoOperator* g_episodePromotions = nullptr;

}  // namespace

void EpisodePromoWidget::useOperator(EpisodePromoOperator* promotions) { g_episodePromotions = promotions; }

// Looked up at each call and not remembered per banner: giveBack releases on whichever operator is
// current then, so the operator must stay the same while a banner has a hold.
EpisodePromoOperator& EpisodePromoWidget::promotions() {
    return g_episodePromotions ? *g_episodePromotions : EpisodePromoOperator::instance();
}

EpisodePromoWidget::EpisodePromoWidget() = default;

EpisodePromoWidget::~EpisodePromoWidget() {
    // The button may meanwhile have been given another delegate, so it is cleared only if it still
    // points at this widget, which is about to go.
    if (JButton* button = dynamic_cast<JButton*>(findChild("promo_button", true)))
        if (button->getDelegate() == this) button->setDelegate(nullptr);
    giveBack();
}

void EpisodePromoWidget::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (!element) return;
    if (const char* type = element->Attribute("promo_type")) {
        const std::string kind = type;
        screenKind_ = kind == "episodes_episodes" ? kEpisodePromoEpisodes
                      : kind == "episodes_quests"  ? kEpisodePromoQuests
                      : kind == "episodes_puzzles" ? kEpisodePromoPuzzles
                                                   : kEpisodePromoNone;
    }
}

void EpisodePromoWidget::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self.alive()) return;
    // prepared again without an unload between: the earlier campaign goes back first
    giveBack();
    EpisodePromoOperator& source = promotions();
    item_ = source.takeNextItem(screenKind_);
    if (!item_) {
        setVisible(false);
        return;
    }
    setVisible(true);
    if (item_->image)
        picture_.show(Widget::findImage(this, "promo_image", true),
                      source.manager().fullPath(item_->image->getLocalPath()));
    if (Label* header = Widget::findLabel(this, "promo_header", true))
        if (!item_->header.empty()) header->setText(false, item_->header);
    if (Label* body = Widget::findLabel(this, "promo_body", true))
        if (!item_->body.empty()) body->setText(false, item_->body);
    if (JButton* button = dynamic_cast<JButton*>(findChild("promo_button", true))) button->setDelegate(this);
    source.manager().hold();
    held_ = true;
    timer_ = 0;
    shownReported_ = false;
}

void EpisodePromoWidget::unload() {
    const Watch self = watch();
    Widget::unload();
    if (!self.alive()) return;
    giveBack();
}

void EpisodePromoWidget::giveBack() {
    if (picture_.held()) picture_.release(Widget::findImage(this, "promo_image", true));
    item_ = nullptr;
    // The flag makes a second call harmless, since unload, prepare and the destructor all come
    // here. The item pointer is dropped before the release because campaigns may be replaced once
    // the hold is gone.
    if (held_) {
        held_ = false;
        promotions().manager().release();
    }
}

void EpisodePromoWidget::update(double& elapsed) {
    const Watch self = watch();
    Widget::update(elapsed);
    if (!self.alive() || shownReported_) return;
    const double frame = std::isfinite(elapsed) && elapsed > 0 ? elapsed : 0.0;
    const ofRectangle bounds = getBounds();
    const ofPoint centre = WidgetTransform::apply(Widget::globalTransform(this),
                                                  ofPoint(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2));
    const ScreenScale& screen = ScreenScale::instance();
    const bool onScreen = centre.x >= 0 && centre.y >= 0 && centre.x < static_cast<float>(screen.logicalWidth) &&
                          centre.y < static_cast<float>(screen.logicalHeight);
    if (!onScreen) {
        timer_ = 0;
        return;
    }
    // Frame times are milliseconds, the timer counts seconds: frames of 16 ms reach 0.5 s at the
    // 32nd (512 ms).
    timer_ += frame / 1000.0;
    if (timer_ < kShowSeconds) return;
    shownReported_ = true;
    if (item_)
        promotions().manager().sendPromoStatistic(item_->link, &item_->target, "promo_2_0_episode_promo_showed");
}

void EpisodePromoWidget::buttonClicked(JButton*) {
    if (!item_) return;
    // Copied before the link opens, because opening it may unload the banner or let the campaign
    // go; nothing after that call reads a member.
    const std::string link = item_->link;
    const PromoTarget target = item_->target;
    openPromoLink(link, "an episode banner");
    promotions().manager().sendPromoStatistic(link, &target, "promo_2_0_episode_promo_click");
}
