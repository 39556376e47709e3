#pragma once
// The box that presents the bonus of the best bonus-carrying product of the shop. Only what
// the main menu asks is here yet: whether the box may be shown now. The product records
// with bonuses come with the shop; until then it is never shown.
#include <string>

#include "gui/JMessageBox.h"

class MessageBoxShowInAppBonus : public JMessageBox {
public:
    // The layout file of the box ("message_box/message_box_inapp_bonus.xml").
    explicit MessageBoxShowInAppBonus(const std::string& layoutFile);
    ~MessageBoxShowInAppBonus() override;

    // Whether the box may be shown now, by the shop's rules: never in a store build for
    // Steam, never while "messagebox_inapp_bonus_show" is off, and only for a product that
    // carries a bonus (none is known yet).
    static bool shouldShow();
};
