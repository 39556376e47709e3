/*
 * The box is its own delegate, so its closing comes back to dialogClosed. Both answers pass
 * through one function, which a withdrawal silences.
 */
#include "desktop/SocialLoginBox.h"

#include <utility>

#include "app/Application.h"
#include "gui/DialogManager.h"
#include "gui/JButton.h"

const char* const SocialLoginBox::kMessage = "SOCIAL_LOGIN_WAITING";
const char* const SocialLoginBox::kOpenAgain = "SOCIAL_LOGIN_OPEN_AGAIN";
const char* const SocialLoginBox::kCancel = "SOCIAL_LOGIN_CANCEL";

SocialLoginBox::SocialLoginBox(std::weak_ptr<Answers> answers) : answers_(std::move(answers)) {}

SocialLoginBox* SocialLoginBox::show(std::weak_ptr<Answers> answers) {
    Application* app = Application::instance();
    if (!app) return nullptr;
    auto* box = new SocialLoginBox(std::move(answers));
    app->presentOwnedDialog(box, true, box, 0, kOpenAgain, kCancel, kMessage);
    return box;
}

void SocialLoginBox::withdraw() {
    if (withdrawn_) return;
    // Set before dismissing, so a close that follows cannot answer as a cancel.
    withdrawn_ = true;
    answers_.reset();
    // a box still waiting in the queue goes at its first update
    if (queue_ && queue_->getCurrentDialog() == this) dismiss();
}

void SocialLoginBox::update(double& elapsed) {
    // The base update may end this box; no member may be read after it until the watch is checked.
    const Watch self = watch();
    JMessageBox::update(elapsed);
    if (!self) return;
    if (withdrawn_ && !dismissing_ && queue_ && queue_->getCurrentDialog() == this) dismiss();
}

void SocialLoginBox::onButtonClick(JButton* button) {
    // Returning here skips the base class's handling, which keeps the box up for further clicks.
    if (button && button == getLeftButton() && !dismissing_) {
        answer(OpenAgain);
        return;
    }
    JMessageBox::onButtonClick(button);
}

void SocialLoginBox::dialogClosed(Dialog*, int) {
    // Any other result closes the box without cancelling the login.
    if (result == ResultRight || result == ResultClose) answer(Cancel);
}

void SocialLoginBox::answer(Answer answer) {
    if (withdrawn_) return;
    // the login may be gone; a live one may withdraw this box while it answers
    if (std::shared_ptr<Answers> answers = answers_.lock()) {
        // The locked pointer keeps the function alive through the call, even if the login lets go
        // of it meanwhile.
        if (*answers) (*answers)(answer);
    }
}
