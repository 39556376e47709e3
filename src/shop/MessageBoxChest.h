#pragma once
// The chest's two boxes. The chest box ("message_box/message_box_chest.xml") asks the player
// to watch a video: its button "continue" posts "event_ad_chest_clicked" and the box waits for
// "event_ad_chest_result_ok" (the reward is drawn, granted and shown in the success box),
// "event_ad_chest_result_fail" (the player closed the video: closed without reward) or
// "event_application_return" (the game was left while the video ran: closed, the chest kept).
// The success box ("message_box/message_box_chest_success.xml") shows the amount ("amount"),
// the commodity's icon ("img") and what was given with its amount in words ("text", prizeText).
//
// The chest is taken (its appearance ended, "chest_last_time_shown") only with its reward, in
// the same change of the settings, or when the player turns it down (the box's other buttons,
// the back key, the video closed): a program stopped or killed while the box or the video is
// up leaves the chest where it was, and the next start offers it again while its time lasts.
//
// The first reward is "chest_first_time_bonus" (a name and an amount) while
// "chest_first_time_open" is on; later ones are drawn by weight from "chest_bonuses" (triples of
// name, weight and amount, at most kMaxBonuses read; a missing or negative weight or amount
// ends the list). Main thread only.
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "gui/DialogDelegate.h"
#include "gui/JMessageBox.h"

class Commodity;

struct ChestReward {
    std::string name;
    int amount = 0;
};

struct ChestBonus {
    std::string name;
    int cumulativeWeight = 0;
    int amount = 0;
};

class MessageBoxChest : public JMessageBox, public DialogDelegate, public EventListener {
public:
    static constexpr std::size_t kMaxBonuses = 64;
    static const char* const kLayout;  // "message_box/message_box_chest.xml"

    MessageBoxChest();
    ~MessageBoxChest() override;

    // The weighted list of a "chest_bonuses" text.
    static std::vector<ChestBonus> parseBonuses(const std::string& text);
    // The entry of a draw x in [1, total]: the first whose cumulative weight is at least x
    // (the first entry when none is); empty name and 0 for an empty list.
    static ChestReward rewardForDraw(const std::vector<ChestBonus>& bonuses, float x);
    // The reward due now (the first-time bonus, clearing its switch, else a weighted draw);
    // goods the player cannot receive now (held for good) are left out of both.
    static ChestReward chooseReward();
    // Whether a chest box is there (queued or shown, not yet unloaded): the chest's button
    // opens no second one.
    static bool isOpen() { return openBoxes_ > 0; }

    // JMessageBox's prepare; the box becomes its buttons' delegate and listens to the video's
    // answers and to the game's return from the background.
    void prepare() override;
    // Stops listening, then unloads as a message box (the chest stays unless it was taken).
    void unload() override;
    // "continue" asks for the video; any other button turns the chest down.
    void onButtonClick(JButton* button) override;
    // The back key turns the chest down.
    void beforeCancel() override;
    bool onEvent(Event* event) override;
    // Takes the chest and grants the reward due, queues the success box and dismisses this one.
    void grantReward();

    void dialogShown(Dialog* dialog, int value) override {}
    void dialogClosed(Dialog* dialog, int value) override {}

private:
    // Ends the chest's appearance (stores "chest_last_time_shown" as now).
    static void takeChest();
    // Counts this box out of isOpen (once).
    void leave();
    static int openBoxes_;
    bool counted_ = true;
};

class MessageBoxChestSuccess : public JMessageBox, public DialogDelegate, public EventListener {
public:
    static const char* const kLayout;  // "message_box/message_box_chest_success.xml"

    MessageBoxChestSuccess();
    ~MessageBoxChestSuccess() override;

    void setReward(Commodity* commodity, int amount) {
        commodity_ = commodity;
        amount_ = amount;
    }
    Commodity* getCommodity() const { return commodity_; }
    int getAmount() const { return amount_; }
    // The prize in words in the current language: "CHEST_PRIZE_" + the commodity's name in
    // capitals, in the amount's count form (pluralLocalizedString), the amount filling its %s
    // ("1 group hint", "20 маны"); goods without such a text are named as the shop names
    // them (purchaseGoodsText).
    static std::string prizeText(Commodity& commodity, int amount);

    void prepare() override;
    void onButtonClick(JButton* button) override;
    bool onEvent(Event* event) override { return false; }

    void dialogShown(Dialog* dialog, int value) override {}
    void dialogClosed(Dialog* dialog, int value) override {}

private:
    Commodity* commodity_ = nullptr;
    int amount_ = 0;
};
