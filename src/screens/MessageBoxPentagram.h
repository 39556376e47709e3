#pragma once
// The box shown when the player has not enough light for the pentagram: the default message
// box with the text "NO_ENOUGH_LIGHT" and one button; it is its own dialog delegate.
#include "gui/DialogDelegate.h"
#include "gui/JMessageBox.h"

class MessageBoxPentagram : public JMessageBox, public DialogDelegate {
public:
    MessageBoxPentagram();
    void dialogShown(Dialog*, int) override {}
    void dialogClosed(Dialog*, int) override {}
};
