#pragma once
// The box that presents the bonus of the best bonus-carrying product of the shop. The product:
// of the purchase manager's products that carry a bonus pack, the first, replaced by a later
// one when both keys read "inapp" + a number 0 to 19 and the later number is greater. The
// panel shown is the child named by three digits: "dotted", "gray" and "mana" of the bonus
// each non-zero (1) or not (0), so mana alone selects "001"; its labels "mana_amount",
// "mana_amount_shadow" (mana), "gray_time" and "dotted_time" (hours) show the amounts. Any
// button but close leads to the money shop.
#include <string>

#include "gui/JMessageBox.h"

class BonusPack;

class MessageBoxShowInAppBonus : public JMessageBox {
public:
    // The layout file of the box ("message_box/message_box_inapp_bonus.xml").
    explicit MessageBoxShowInAppBonus(const std::string& layoutFile);
    ~MessageBoxShowInAppBonus() override;

    void prepare() override;
    void buttonClicked(JButton* button) override;

    // Whether the main menu may show the box now: never for a store name holding "steam" (any
    // case), never while "messagebox_inapp_bonus_show" is off, without a purchase manager,
    // below 8 opened elements, without a bonus, for a starter-kit bonus below 15 opened
    // elements, nor for a bonus without mana, "gray" or "dotted".
    static bool shouldShow();
    // The bonus pack of the chosen product; null when no product carries one.
    static BonusPack* chooseBonus();
    // The panel name for the bonus amounts ("001" for mana alone).
    static std::string panelName(int mana, int gray, int dotted);
};
