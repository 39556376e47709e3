/*
 * Runs the banner as a state machine driven by update(): while idle it asks the operator for a
 * campaign and takes a hold on the manager, then it steps through the timed states and back to
 * idle. setState() does the work that happens once on entering a state, update() the movement and
 * scaling of each frame. item_ points into the operator's campaigns and is used under that hold,
 * so endShow() gives up both together. Touches work beside the timing and need just a usable item.
 */
#include "playfield/MainMenuPromoWidget.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

#include "graphics/ScreenScale.h"
#include "gui/JImage.h"
#include "online/MainMenuPromoOperator.h"

namespace {

MainMenuPromoOperator* g_mainMenuPromotions = nullptr;

constexpr double kMainMenuPromoPi = 3.14159265358979323846;

double mainMenuPromoClamp(double value) { return std::min(1.0, std::max(0.0, value)); }

// How long each state lasts, by state (the idle state waits for a campaign instead).
constexpr float kMainMenuPromoSeconds[] = {0.0f, 2.0f, 1.0f, 3.0f, 3.0f, 7.0f, 1.0f};

}  // namespace

// Not owned: whoever sets an operator keeps it alive. Change it while no banner holds, because
// hold() and release() each look the manager up afresh and must reach the same one.
void MainMenuPromoWidget::useOperator(MainMenuPromoOperator* promotions) { g_mainMenuPromotions = promotions; }

MainMenuPromoOperator& MainMenuPromoWidget::promotions() {
    return g_mainMenuPromotions ? *g_mainMenuPromotions : MainMenuPromoOperator::instance();
}

PromoManager& MainMenuPromoWidget::manager() {
    return g_mainMenuPromotions ? g_mainMenuPromotions->manager() : PromoManager::instance();
}

// Half a sine wave from -90 to +90 degrees, so the banner starts and stops gently: 0.25 s gives
// about 0.15, 0.5 s gives 0.5, and times past 1 s stay at 1.
double MainMenuPromoWidget::slideFraction(double seconds) {
    const double c = mainMenuPromoClamp(seconds);
    return (std::sin(kMainMenuPromoPi * c - kMainMenuPromoPi / 2) + 1) / 2;
}

// Three full waves of 5% over three seconds, faded in over the first 0.15 s and out over the last
// 0.45 s so the scale starts and ends at 1. At 0.25 s the wave peaks at 1.05; at 2.75 s the fade
// leaves about 0.97.
float MainMenuPromoWidget::pulseScale(double seconds) {
    const double e = mainMenuPromoClamp(seconds / 3.0);
    const double a = mainMenuPromoClamp(seconds / 0.15);
    const double b = mainMenuPromoClamp((3.0 - seconds) / 0.45);
    return static_cast<float>(1.0 + 0.05 * std::sin(6 * kMainMenuPromoPi * e) * std::min(a, b));
}

MainMenuPromoWidget::MainMenuPromoWidget() = default;

MainMenuPromoWidget::~MainMenuPromoWidget() {
    releasePicture();
    if (held_) {
        held_ = false;
        manager().release();
    }
}

// An unknown name selects kBySide, while a missing attribute leaves the direction as it was.
void MainMenuPromoWidget::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (!element) return;
    if (const char* animation = element->Attribute("show_animation")) {
        const std::string name = animation;
        slideDirection_ = name == "SlideFromLeft"     ? kFromLeft
                          : name == "SlideFromRight"  ? kFromRight
                          : name == "SlideFromTop"    ? kFromTop
                          : name == "SlideFromBottom" ? kFromBottom
                                                      : kBySide;
    }
}

// The picture stays acquired here; the next kWaiting, unload() or the destructor gives it back.
void MainMenuPromoWidget::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self.alive()) return;
    setVisible(false);
    timer_ = 0;
    pressed_ = false;
    state_ = kIdle;
    // prepared again without an unload between: the campaign on show goes back
    endShow();
}

void MainMenuPromoWidget::unload() {
    const Watch self = watch();
    Widget::unload();
    if (!self.alive()) return;
    releasePicture();
    state_ = kIdle;
    setVisible(false);
    endShow();
}

void MainMenuPromoWidget::endShow() {
    // the item goes first: giving back the last hold applies a waiting answer, which
    // replaces the items
    item_ = nullptr;
    // Cleared before release(), so a nested call could not give the same hold back twice.
    if (held_) {
        held_ = false;
        manager().release();
    }
}

JImage* MainMenuPromoWidget::image() { return Widget::findImage(this, "promo_image", true); }

void MainMenuPromoWidget::releasePicture() {
    if (picture_.held()) picture_.release(image());
}

// Taken from the layout rectangle because the slides move the widget itself.
ofPoint MainMenuPromoWidget::shownPosition() const {
    const ofRectangle rect = getXmlRect();
    return ofPoint(rect.x, rect.y, 0);
}

ofPoint MainMenuPromoWidget::hiddenPosition() const {
    const ofPoint shown = shownPosition();
    const ofRectangle bounds = getBounds();
    const ScreenScale& screen = ScreenScale::instance();
    const float width = static_cast<float>(screen.logicalWidth);
    const float height = static_cast<float>(screen.logicalHeight);
    switch (slideDirection_) {
    case kFromLeft:
        return ofPoint(-bounds.width, shown.y, 0);
    case kFromRight:
        return ofPoint(width, shown.y, 0);
    case kFromTop:
        return ofPoint(shown.x, -bounds.height, 0);
    case kFromBottom:
        return ofPoint(shown.x, height, 0);
    default: {
        const ofRectangle rect = getXmlRect();
        // With a screen 800 wide, a rectangle at x 100 and 200 wide has its centre at 200 and
        // comes from the left; at x 500 the centre is 600 and it starts at 800. A centre exactly
        // in the middle counts as right.
        const bool leftHalf = rect.x + rect.width / 2 < width / 2;
        return ofPoint(leftHalf ? -bounds.width : width, shown.y, 0);
    }
    }
}

void MainMenuPromoWidget::setState(int32_t state) {
    // An item that stopped being usable ends the show at the next change of state, not in the
    // middle of one.
    if (state != kIdle && !(item_ && item_->isUsable())) {
        timer_ = 0;
        state = kIdle;
    }
    timer_ = 0;
    state_ = state;
    JImage* picture = image();
    switch (state) {
    case kIdle:
        setVisible(false);
        endShow();
        break;
    case kWaiting: {
        setVisible(false);
        if (!picture) break;
        // the picture of the earlier campaign goes back first
        releasePicture();
        float width = 0;
        float height = 0;
        // The banner takes the picture's size while still hidden, since hiddenPosition() needs the
        // final width and height. If the picture can't be shown, the old size stays and the states
        // run on.
        if (picture_.show(picture, manager().fullPath(item_->image->getLocalPath()), &width, &height)) {
            picture->setFrame(ofRectangle(0, 0, width, height));
            setSize(picture->getBounds());
        }
        break;
    }
    // Still hidden, as the banner stands where it was last left; update() moves it to the start of
    // the slide before showing it.
    case kSlidingIn:
        setVisible(false);
        if (picture) picture->setScale(1);
        break;
    case kShown:
        setVisible(true);
        // Sent on entering kShown, so once per show; kShownAgain goes through the default branch
        // and reports nothing.
        manager().sendPromoStatistic(item_->link, &item_->target, "promo_2_0_main_menu_promo_showed");
        break;
    default:
        setVisible(true);
        if (picture) picture->setScale(1);
        break;
    }
}

void MainMenuPromoWidget::update(double& elapsed) {
    const Watch self = watch();
    Widget::update(elapsed);
    if (!self.alive()) return;
    const double frame = std::isfinite(elapsed) && elapsed > 0 ? elapsed : 0.0;
    if (state_ == kIdle) {
        // With no campaign to show the banner stays idle and asks again on the next update.
        item_ = promotions().takeNextItem();
        if (!item_) return;
        // the campaigns stay as they are while one is on show
        if (!held_) {
            manager().hold();
            held_ = true;
        }
        setState(kWaiting);
        return;
    }
    timer_ += static_cast<float>(frame / 1000.0);
    const float limit = kMainMenuPromoSeconds[state_];
    switch (state_) {
    case kSlidingIn: {
        const double f = slideFraction(timer_);
        const ofPoint shown = shownPosition();
        const ofPoint hidden = hiddenPosition();
        // A blend from hidden to shown: from x 800 to 500, a fraction of 0.5 gives 650.
        setPosition(static_cast<float>(hidden.x + f * (shown.x - hidden.x)),
                    static_cast<float>(hidden.y + f * (shown.y - hidden.y)));
        setVisible(true);
        break;
    }
    case kPulsing:
        if (JImage* picture = image()) picture->setScale(pulseScale(timer_));
        break;
    case kSlidingOut: {
        const double f = slideFraction(timer_);
        const ofPoint shown = shownPosition();
        const ofPoint hidden = hiddenPosition();
        setPosition(static_cast<float>(shown.x + f * (hidden.x - shown.x)),
                    static_cast<float>(shown.y + f * (hidden.y - shown.y)));
        break;
    }
    default:
        break;
    }
    // At most one step per update, and the surplus time is dropped by setState(). kSlidingOut must
    // go to kIdle, since one state further would read past the table of lengths.
    if (timer_ >= limit) setState(state_ == kSlidingOut ? kIdle : state_ + 1);
}

bool MainMenuPromoWidget::touchDown(const ofPoint& point) {
    const CallScope scope;
    if (!isInside(toLocal(point))) return false;
    pressed_ = true;
    return true;
}

void MainMenuPromoWidget::touchUp(const ofPoint& point) {
    const CallScope scope;
    const bool wasPressed = pressed_;
    // Cleared before the checks, so a release outside the banner or without an item also ends the
    // press.
    pressed_ = false;
    if (!item_ || !item_->isUsable()) return;
    if (wasPressed && isInside(toLocal(point))) click();
}

void MainMenuPromoWidget::click() {
    // Copies, so the statistic does not depend on item_ once the link has been opened.
    const std::string link = item_->link;
    const PromoTarget target = item_->target;
    openPromoLink(link, "the main menu banner");
    manager().sendPromoStatistic(link, &target, "promo_2_0_main_menu_promo_click");
}
