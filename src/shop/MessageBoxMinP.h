#pragma once
// The super-sale box: one product on sale with its bonus for a limited time.
//
// First stage (blue: "bluetape", "content_blue"): "mana_new" the product's mana with its
// bonus, "text_info" the translation of "MESSAGEBOX_MINP_INFO_1" filled with that amount (safe
// formatter), "mana_old" the pressed product's own mana; "time" counts the offer's end down
// every 100 ms (a running-out count does not close it). Only "ok_button" (buy) and
// "close_button" (decline) answer it; declining switches once to the second stage (red:
// "redtape", "content_red"), which asks again and closes on any request. "ok_button" in either
// stage buys: the command "buy_energy" with the product key is given once, when the box is
// unloaded.
#include <string>

#include "core/Lifetime.h"
#include "core/TimerListener.h"
#include "gui/JMessageBox.h"

class Label;

class MessageBoxMinP : public JMessageBox, public TimerListener {
public:
    // The layout file ("message_box/message_box_supersale.xml"), the offer key (the product
    // key the player pressed) and the product key on sale (the preset's inapp_info_id).
    MessageBoxMinP(const std::string& layoutFile, const std::string& offerKey, const std::string& productKey);
    ~MessageBoxMinP() override;

    void prepare() override;
    void unload() override;
    // Dismisses only in the second stage.
    void dismiss() override;
    // Null stands for a click on no button (the countdown ran out).
    void buttonClicked(JButton* button) override;
    // The 100 ms countdown tick.
    void onTimer(double& elapsed) override;

    bool isSecondStage() const { return secondStage_; }
    bool isBuyRequested() const { return buyRequested_; }
    const std::string& getOfferKey() const { return offerKey_; }
    const std::string& getProductKey() const { return productKey_; }

private:
    void showStage();
    void stopTimer();

    std::string offerKey_;
    std::string productKey_;
    bool secondStage_ = false;
    bool buyRequested_ = false;
    Ref<Label> timeLabel_;
    bool timeLabelKnown_ = false;
};
