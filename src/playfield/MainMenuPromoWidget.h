#pragma once
// "MainMenuPromoWidget": the main menu's sliding promotion banner. It takes the "main_menu"
// campaigns one after the other; each waits two seconds, slides in from a screen edge in one
// second, stays three, pulses three, stays seven and slides out in one, and the next campaign
// follows. The edge comes from "show_animation" ("SlideFromLeft", "SlideFromRight",
// "SlideFromTop", "SlideFromBottom"); without it the banner comes from the side of the screen
// its layout rectangle's centre lies on. The banner's picture goes into its child
// "promo_image"; a tap that begins and ends inside the banner opens the campaign's link.
//
// The banner keeps the campaigns from being replaced (PromoManager::hold) from taking a
// campaign to the end of its slide-out, so an answer that comes while the menu is up is
// applied between two banners; it gives back exactly what it took: its hold and the picture
// it acquired by its full path. A frame time that is negative or not finite counts as 0.
#include <cstdint>
#include <string>

#include "gui/Widget.h"
#include "playfield/PromoPicture.h"

class JImage;
class MainMenuPromoOperator;
class PromoManager;
struct MainMenuPromoItem;

class MainMenuPromoWidget : public Widget {
public:
    enum State : int32_t {
        kIdle = 0,
        kWaiting = 1,
        kSlidingIn = 2,
        kShown = 3,
        kPulsing = 4,
        kShownAgain = 5,
        kSlidingOut = 6
    };
    enum Direction : int32_t { kBySide = 0, kFromLeft = 1, kFromRight = 2, kFromTop = 3, kFromBottom = 4 };

    MainMenuPromoWidget();
    ~MainMenuPromoWidget() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void unload() override;
    bool touchDown(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    void update(double& elapsed) override;

    // The slide's share of the way at c seconds into the one-second slide (0..1).
    static double slideFraction(double seconds);
    // The picture's scale t seconds into the three-second pulse.
    static float pulseScale(double seconds);

    // The operator the banner takes its campaigns from (null: the process-wide one, made on
    // the first update); tests set their own.
    static void useOperator(MainMenuPromoOperator* promotions);

    int32_t state() const { return state_; }
    int32_t slideDirection() const { return slideDirection_; }
    float timer() const { return timer_; }
    MainMenuPromoItem* item() const { return item_; }
    bool isHolding() const { return held_; }
    // Where the banner rests when shown (its layout position) and where it slides from.
    ofPoint shownPosition() const;
    ofPoint hiddenPosition() const;

private:
    void setState(int32_t state);
    void click();
    void endShow();
    void releasePicture();
    JImage* image();
    static PromoManager& manager();
    static MainMenuPromoOperator& promotions();

    float timer_ = 0;
    bool pressed_ = false;
    MainMenuPromoItem* item_ = nullptr;
    int32_t slideDirection_ = kBySide;
    int32_t state_ = kIdle;
    bool held_ = false;
    PromoPicture picture_;  // the campaign picture on show
};
