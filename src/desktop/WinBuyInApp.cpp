/*
 * Turns the player's answer to an emulated purchase into one call of the purchase callback. The
 * worker thread waits, creates a heap delegate and hands it to the presenter, or answers it as
 * canceled itself when there is none.
 */
#include "desktop/WinBuyInApp.h"

#include <ctime>
#include <string>
#include <thread>

#include "ofLog.h"
#include "ofUtils.h"

const char* const WinBuyInApp::kQuestionKey = "BUY_THIS_INAPP_EMULATED";
const char* const WinBuyInApp::kYesKey = "MESSAGEBOX_YES";
const char* const WinBuyInApp::kNoKey = "MESSAGEBOX_NO";
const char* const WinBuyInApp::kCanceledText = "User Canceled";

WinBuyInApp::WinBuyInApp(BuyInAppCallback callback, std::string product)
    : callback_(std::move(callback)), product_(std::move(product)) {}

void WinBuyInApp::dialogAnswered(int result) {
    if (callback_) {
        if (result == 1) {
            std::string transaction =
                std::to_string(ofGetUnixTime()) + "_" + product_;
            callback_(product_, transaction, 1, std::string());
        } else {
            callback_(product_, std::string(), 0, kCanceledText);
        }
    }
    // The object ends with its first answer, so it must come from new, be answered exactly once
    // and not be touched afterwards.
    delete this;
}

void AsyncBuyInApp::start(std::string product, BuyInAppCallback callback,
                          PurchaseQuestionPresenter presenter, std::chrono::milliseconds delay) {
    std::thread([product = std::move(product), callback = std::move(callback),
                 presenter = std::move(presenter), delay]() mutable {
        if (delay.count() > 0) std::this_thread::sleep_for(delay);
        WinBuyInApp* delegate = new WinBuyInApp(std::move(callback), product);
        if (!presenter) {
            ofLog(OF_ERROR, "WinDevice: no dialog for the purchase question; purchase canceled");
            delegate->dialogAnswered(0);
            return;
        }
        // From here the delegate belongs to the dialog side, which frees it by calling
        // dialogAnswered.
        presenter(WinBuyInApp::kQuestionKey, WinBuyInApp::kYesKey, WinBuyInApp::kNoKey, delegate);
    }).detach();
}
