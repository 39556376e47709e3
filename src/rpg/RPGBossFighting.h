#pragma once
// The boss fight's timing bar (factory name "RPGBossFighting"): a sword marker sweeps back and
// forth along the bar while a target zone on it shrinks about its centre. A tap with at least
// 60 % of the sword's width inside the zone hits the boss ("e_player_attack_boss"); less, or
// no tap until the zone has shrunk to its minimum, lets the boss hit ("e_boss_attack_player").
// The bar is pressed as a whole (PressedWidget): a tutorial tip's plate keeps clear of it.
// A sure hit can be bought for the configured price ("price_boss_attack", {"currency":
// "gold" | "mana", "value": N}; mana is free with "mana_unlimited_purchased"; a value below 1
// gives the built-in price, 80 gold).
//
//   <RPGBossFighting name="boss_bar" visible="0" ...>
//       <Image name="bkg" .../> <Image name="zone" .../> <Image name="sword" .../>
//       <Button name="red_attack"><Event id="e_player_trying_to_attack"/></Button>
//       <Button name="hit_accurate"><Event id="e_player_trying_to_attack">{"accuracy":1}</Event>
//           <PageController name="currency"><Image name="gold"/><Image name="mana"/></PageController>
//           <Text name="text"/></Button>
//   </RPGBossFighting>
//
// Geometry (first preparation only; the property "init" marks it): "bkg"'s rectangle B sets
// the ranges from the data base's "boss_fighting_cfg": zone widths from 2/3 of the laid-out
// zone to B.width x "zone"/"len"/"max" (0.7), placed within "zone"/"offset" percent (0) of
// each end, shrinking over "zone"/"speed" seconds (1); the sword travels between
// "sword"/"offset" percent (0) of each end in "sword"/"speed" seconds (1). A speed of 0 or
// less (or not a number) takes the default.
//
// Events: "e_change_bar" ["boss", ...] starts a bout and posts "e_rpg_boss_fight_starts" 1;
// "e_boss_fight_begin" starts a bout (when stopped) and enables the attack buttons (they
// fire at touch-down); either outcome disables them; "e_boss_fight_end" posts
// "e_rpg_boss_fight_starts" 0, stops and hides the bar; "e_player_trying_to_attack" with an
// "accuracy" of 1 or more buys a sure hit, otherwise judges the tap. A tap on the bar outside
// its buttons during a bout is judged as well. Short of money the bar shows a message box as
// its delegate: where currency can be bought it offers the money shop ("ShopMoney", mana) or
// the bank ("RPGBank", gold) and the mini game stays paused when the player goes there;
// otherwise it says so ("RPG_SPEECH_GOLD02"). While the box is shown the mini game is paused.
// Nothing moves while the mini game is paused.
//
// Random numbers: the process-wide generator (zone place, sword direction). Main thread.
#include <memory>
#include <string>

#include "core/EventListener.h"
#include "core/Lifetime.h"
#include "gui/DialogDelegate.h"
#include "gui/JImage.h"
#include "gui/PressedWidget.h"
#include "gui/Widget.h"
#include "utils/json/JsonDocument.h"

namespace rpg {

class RPGBossFighting : public Widget, public EventListener, public DialogDelegate, public PressedWidget {
public:
    // checkPrice's answers.
    enum PriceCheck { kNoPrice = 0, kAffordable = 1, kGoldShort = 2, kManaShort = 3 };
    static constexpr double kHitQuality = 60.0;

    RPGBossFighting();
    ~RPGBossFighting() override;

    void prepare() override;
    void unload() override;
    bool touchDown(const ofPoint& point) override;
    void update(double& elapsed) override;
    bool onEvent(Event* event) override;
    void dialogShown(Dialog* dialog, int value) override;
    void dialogClosed(Dialog* dialog, int value) override;

    void showPrice();
    void setAttacksEnabled(bool enabled);
    void startBout();
    // Judges a tap of that accuracy (1 or more: a sure hit) and posts the outcome.
    void judgeHit(double accuracy);
    int checkPrice() const;
    void payPrice();
    void showNotEnough(int check);

    // The hit quality in percent of a tap of that accuracy with the sword and zone as they are.
    double hitQuality(double accuracy) const;

    bool isStopped() const { return stopped_ != 0; }
    bool attacksDisabled() const { return attacksDisabled_; }
    JImage* getZone() const { return zone_.get(); }
    JImage* getSword() const { return sword_.get(); }
    float getSwordLeft() const { return swordLeft_; }
    float getSwordRight() const { return swordRight_; }
    float getSwordSpeed() const { return swordSpeed_; }
    float getSwordDirection() const { return swordDirection_; }
    void setSwordDirection(float direction) { swordDirection_ = direction; }
    float getZoneMin() const { return zoneMin_; }
    float getZoneMax() const { return zoneMax_; }
    float getZoneLeft() const { return zoneLeft_; }
    float getZoneRight() const { return zoneRight_; }
    float getZoneShrink() const { return zoneShrink_; }
    JsonDocument* getPrice() const { return price_.get(); }

private:
    void computeGeometry();
    void motionStep(double seconds);
    void attempt(Event* event);

    Ref<JImage> zone_;
    Ref<JImage> sword_;
    float swordLeft_ = 0.0f;
    float swordRight_ = 0.0f;
    float swordSpeed_ = 0.0f;
    float zoneMin_ = 0.0f;
    float zoneMax_ = 0.0f;
    float zoneLeft_ = 0.0f;
    float zoneRight_ = 0.0f;
    float zoneShrink_ = 0.0f;
    float swordDirection_ = 1.0f;
    std::unique_ptr<JsonDocument> price_;
    int stopped_ = 1;
    bool attacksDisabled_ = false;
};

}  // namespace rpg
