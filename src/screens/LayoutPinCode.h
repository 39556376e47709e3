#pragma once
// The kids-mode PIN page (class "PinCode"). Switching the kids mode on asks for a new
// four-digit PIN and its confirmation; switching it off asks for that PIN. Digits are element
// pictures: the buttons "element_0" to "element_9" show the elements of kDigitElements, and
// each digit entered is shown in one of the places "place3" down to "place0" (ElementSlots).
// "title_0", "title_1" and "title_2" name the mode: 0 enter (kids mode on), 1 choose,
// 2 confirm. After a complete attempt the page waits 100 ms before it resets or goes back;
// presses during the wait are ignored. A wrong PIN ("PINCODE_WRONG_CODE") and a confirmation
// that differs from the choice ("PINCODE_MISMATCH") each say so in a box.
//
// The PIN is kept in "options_pin_code" only hashed (app/PinCodeHash.h); a plain number found
// there is taken as the PIN and rewritten hashed when the page is prepared. With the kids mode
// on and no PIN ("-1", written by a PIN reset of the game server) the page switches the kids
// mode off at once and opens in choose mode.
//
// Events (sender: the page): "event_kids_safe_toggle" with the integer 1 (switched on) or 0
// (off), then "kids_mode_change" with the integer of the kids mode as now stored.
#include <string>

#include "gui/JButton.h"
#include "gui/Layout.h"

class LayoutPinCode : public Layout, public JButtonDelegate {
public:
    enum Mode { kEnter = 0, kChoose = 1, kConfirm = 2 };
    static constexpr double kWaitMs = 100.0;
    static const char* const kDigitElements[10];

    LayoutPinCode();
    ~LayoutPinCode() override;

    void prepare() override;
    void update(double& elapsed) override;
    void buttonClicked(JButton* button) override;

    void setMode(int mode);
    int getMode() const { return mode_; }
    int getNextPlace() const { return nextPlace_; }
    const int* getEntered() const { return entered_; }
    bool isWaiting() const { return modeTimer_ > 0 || leaveTimer_ > 0; }

private:
    void digitPressed(JButton* button, int digit);
    void attemptComplete();
    // The switch succeeded: the games hear of it, then "kids_mode_change".
    void finishSwitch(bool on);
    static bool sameDigits(const int* a, const int* b, bool bValid);

    int mode_ = kChoose;
    int nextPlace_ = 3;
    int entered_[4] = {-1, -1, -1, -1};
    int stored_[4] = {-1, -1, -1, -1};
    bool storedValid_ = false;  // the chosen digits in confirm mode
    int pendingMode_ = kChoose;
    double modeTimer_ = 0;
    double leaveTimer_ = 0;
    bool buttonsBuilt_ = false;
};
