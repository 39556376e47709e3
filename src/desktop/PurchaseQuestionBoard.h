#pragma once
// Carries the emulated store's purchase question from the device's worker thread to the
// player: ask (any thread) queues the question, showPending (main thread, once a frame) shows
// each queued one as the application's yes/no box, and the box's answer goes to its
// WinBuyInApp on the main thread, so the purchase answer (and "event_inapp_buy") comes there.
// Questions still waiting or shown when the board goes are answered as canceled.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "gui/DialogDelegate.h"

class Application;
class WinBuyInApp;

class PurchaseQuestionBoard : public DialogDelegate {
public:
    PurchaseQuestionBoard() = default;
    ~PurchaseQuestionBoard() override;
    PurchaseQuestionBoard(const PurchaseQuestionBoard&) = delete;
    PurchaseQuestionBoard& operator=(const PurchaseQuestionBoard&) = delete;

    // Any thread. A null delegate is ignored.
    void ask(const std::string& textKey, const std::string& leftKey, const std::string& rightKey,
             WinBuyInApp* delegate);
    // Main thread: shows every queued question.
    void showPending(Application& app);
    std::size_t waiting() const;

    // DialogDelegate: the box of question `value` closed; its result answers the purchase.
    void dialogClosed(Dialog* dialog, int value) override;

private:
    struct Question {
        std::string text, left, right;
        WinBuyInApp* delegate = nullptr;
    };
    mutable std::mutex lock_;
    std::vector<Question> queued_;
    std::map<int, WinBuyInApp*> shown_;  // main thread only
    int nextTag_ = 1;
};
