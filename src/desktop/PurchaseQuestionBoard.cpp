/*
 * A question is held in one of two places: the locked queue until it is shown, then a map from tag
 * to delegate until its box closes. Entries leave their container before the delegate is called,
 * so its code runs without the lock and no delegate is answered twice for one question.
 */
#include "desktop/PurchaseQuestionBoard.h"

#include "app/Application.h"
#include "gui/JMessageBox.h"
#include "desktop/WinBuyInApp.h"

PurchaseQuestionBoard::~PurchaseQuestionBoard() {
    std::vector<Question> queued;
    {
        std::lock_guard<std::mutex> guard(lock_);
        queued.swap(queued_);
    }
    for (Question& question : queued) question.delegate->dialogAnswered(0);
    std::map<int, WinBuyInApp*> shown;
    shown.swap(shown_);
    for (auto& entry : shown) entry.second->dialogAnswered(0);
}

void PurchaseQuestionBoard::ask(const std::string& textKey, const std::string& leftKey,
                                const std::string& rightKey, WinBuyInApp* delegate) {
    if (!delegate) return;
    std::lock_guard<std::mutex> guard(lock_);
    queued_.push_back(Question{textKey, leftKey, rightKey, delegate});
}

std::size_t PurchaseQuestionBoard::waiting() const {
    std::lock_guard<std::mutex> guard(lock_);
    return queued_.size();
}

void PurchaseQuestionBoard::showPending(Application& app) {
    std::vector<Question> queued;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Questions asked while these are being shown wait for the next call.
        queued.swap(queued_);
    }
    for (Question& question : queued) {
        const int tag = nextTag_++;
        // Stored before the box is made, so a close finds its delegate: the first question gets
        // tag 1, the next 2.
        shown_[tag] = question.delegate;
        app.showMessageBox(this, tag, question.text, question.left, question.right);
    }
}

void PurchaseQuestionBoard::dialogClosed(Dialog* dialog, int value) {
    std::map<int, WinBuyInApp*>::iterator it = shown_.find(value);
    if (it == shown_.end()) return;
    WinBuyInApp* delegate = it->second;
    // Must go before the answer, or the destructor would later call a deleted delegate.
    shown_.erase(it);
    JMessageBox* box = dynamic_cast<JMessageBox*>(dialog);
    delegate->dialogAnswered(box ? box->result : 0);  // deletes the delegate
}
