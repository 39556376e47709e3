#pragma once
// The emulated store purchase of the desktop device: after a short wait a worker thread has
// the game ask the player "BUY_THIS_INAPP_EMULATED" (left "MESSAGEBOX_YES", right
// "MESSAGEBOX_NO"); the answer decides the purchase.
#include <chrono>
#include <functional>
#include <string>

#include "app/Device.h"

class WinBuyInApp;

// Shows the purchase question with the delegate; the dialog later calls
// WinBuyInApp::dialogAnswered on the main thread.
using PurchaseQuestionPresenter =
    std::function<void(const std::string& textKey, const std::string& leftKey,
                       const std::string& rightKey, WinBuyInApp* delegate)>;

// Receives the answer of the purchase question and reports it to the purchase callback.
class WinBuyInApp {
public:
    static const char* const kQuestionKey;   // "BUY_THIS_INAPP_EMULATED"
    static const char* const kYesKey;        // "MESSAGEBOX_YES"
    static const char* const kNoKey;         // "MESSAGEBOX_NO"
    static const char* const kCanceledText;  // "User Canceled"

    WinBuyInApp(BuyInAppCallback callback, std::string product);

    // The dialog's answer: 1 (the left button) buys with the transaction id
    // "<seconds since 1970>_<product>"; any other answer reports (product, "", 0,
    // "User Canceled"). Deletes the object.
    void dialogAnswered(int result);

    const std::string& product() const { return product_; }

private:
    ~WinBuyInApp() = default;

    BuyInAppCallback callback_;
    std::string product_;
};

// Starts the question on a detached worker thread after `delay`. Without a presenter the
// purchase is answered as canceled on that thread, so the caller always hears back.
class AsyncBuyInApp {
public:
    static void start(std::string product, BuyInAppCallback callback,
                      PurchaseQuestionPresenter presenter, std::chrono::milliseconds delay);
};
