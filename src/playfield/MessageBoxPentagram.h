#pragma once
// The light-power box ("message_box/message_box_pentagram.xml"): offered when the player lacks
// light for a reaction. Four ways to more light: an ad for a little glow (buttons "button_1"
// and "button_bottom"), a larger glow for mana ("button_2"), full light for mana ("button_3"),
// or the recharge whose time left it shows ("time", "button_4_text"). "close" closes it.
//
// The configuration JSON "message_box_pentagram_config2" gives "button_1_glow" (glow for an
// ad, default 1), "button_2-glow" (glow for mana, default 4) and "button_2-mana" (its mana
// price, default 200): an integer or a number with a fraction (truncated), any other type
// gives 0, absent members keep the defaults; a value below 0, or a price below 1, keeps its
// default too. Full light costs the configured price of the commodity "light3" (its price key
// read as every price is, app/ConfigPrice.h; 0 without the commodity).
//
// Every frame the title ("power/maximum" in increments), the prices and the timer are
// written; once the light is full the box dismisses itself. About once a second it asks the
// ad service ("EVENT_AD_PRESENCE_REQUEST", answered by "EVENT_AD_PRESENCE_RESPONSE", both an
// AdPresence record named "glow"); without an answer the ad buttons stay disabled. Clicks are
// reported through "event_messagebox_pentagram_open" (the button's name, then
// "go_to_ShopMoney" when mana was short and the mana shop "ShopMoney" opened).
//
// The light values are taken modulo 256 for the title and the full test, as the status bar
// does; an increment of 0 there counts as 1.
//
// AdGlowListener: the one process-wide listener of "event_ad_glow_return" ("glow:" followed by
// a count): adds count increments of light, also with no box shown, and asks again for an ad.
// An addition of light stops at the top of the light's counter instead of wrapping round.
// A text that is not "glow:" followed by a whole number credits nothing.
//
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "gui/DialogDelegate.h"
#include "gui/JMessageBox.h"

// Where the box reads and writes the light; by default the game flow (no flow: all 0, writes
// dropped) and the configuration's maximum.
class PentagramLightSource {
public:
    virtual ~PentagramLightSource() = default;
    virtual uint32_t power();
    virtual uint32_t increment();
    virtual uint32_t maxPower();
    virtual int64_t rechargeTimeLeft();
    virtual void setPower(uint32_t power);

    // The source in use; a source set here replaces the default until null is set (tests).
    static PentagramLightSource& current();
    static void set(PentagramLightSource* source);
};

class MessageBoxPentagram : public JMessageBox, public EventListener, public DialogDelegate {
public:
    static const char* const kLayout;  // "message_box/message_box_pentagram.xml"

    MessageBoxPentagram();
    ~MessageBoxPentagram() override;

    void prepare() override;
    void unload() override;
    void update(double& elapsed) override;
    void onButtonClick(JButton* button) override;
    bool onEvent(Event* event) override;

    // DialogDelegate: the box is its own delegate and needs none of the callbacks.
    void dialogShown(Dialog*, int) override {}
    void dialogClosed(Dialog*, int) override {}

    void readConfiguration();
    void refreshTexts();
    void refreshTimer();
    void refreshAdButtons();
    void requestAdPresence();

    int32_t getAdGlow() const { return adGlow_; }
    int32_t getManaGlow() const { return manaGlow_; }
    int32_t getManaGlowPrice() const { return manaGlowPrice_; }
    uint32_t getFullLightPrice() const { return fullLightPrice_; }
    bool isAdAvailable() const { return adAvailable_; }
    bool wasAdAsked() const { return adAsked_; }

private:
    // Pays a mana price (unlimited mana pays anything); false when the mana is short.
    bool payMana(uint32_t price);
    void report(const std::vector<std::string>& list);

    int32_t adGlow_ = 1;
    int32_t manaGlow_ = 4;
    int32_t manaGlowPrice_ = 200;
    uint32_t fullLightPrice_ = 0;
    bool adAvailable_ = false;
    bool adAsked_ = false;
    Ref<JButton> adButton_;
    Ref<JButton> adBottomButton_;
    Ref<JButton> closeShown_;
    double pollTimer_ = 1.0;
};

class AdGlowListener : public EventListener {
public:
    static AdGlowListener& instance();
    ~AdGlowListener() override;
    bool onEvent(Event* event) override;

    // The count in "glow:N"; false (count 0) for any other text.
    static bool parseGlow(const std::string& text, uint32_t& count);

private:
    AdGlowListener();
};
