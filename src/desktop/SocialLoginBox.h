#pragma once
// The box that shows a social login waiting for the player in the web browser
// ("SOCIAL_LOGIN_WAITING"), over whatever page is shown. Its left button
// ("SOCIAL_LOGIN_OPEN_AGAIN") opens the login's page in the browser again and leaves the box
// up; its right button ("SOCIAL_LOGIN_CANCEL"), the closing cross and the back key cancel the
// login. The default message-box layout.
//
// The application owns the box (it is queued with presentOwnedDialog and is its own delegate);
// the login keeps a Ref to it and hears the answers through a weak link, so a login that is
// gone hears nothing and a box that is gone is never touched. When the login ends it withdraws
// the box: a shown box goes at once, a box still waiting in the queue goes as soon as it is
// shown, and neither answers any more.
//
// Main thread only.
#include <functional>
#include <memory>

#include "gui/DialogDelegate.h"
#include "gui/JMessageBox.h"

class SocialLoginBox : public JMessageBox, public DialogDelegate {
public:
    enum Answer { OpenAgain, Cancel };
    using Answers = std::function<void(Answer)>;

    static const char* const kMessage;    // "SOCIAL_LOGIN_WAITING"
    static const char* const kOpenAgain;  // "SOCIAL_LOGIN_OPEN_AGAIN"
    static const char* const kCancel;     // "SOCIAL_LOGIN_CANCEL"

    explicit SocialLoginBox(std::weak_ptr<Answers> answers);

    // A new box queued on the running application, which owns it; null without one.
    static SocialLoginBox* show(std::weak_ptr<Answers> answers);

    // The login ended: the box goes and answers nothing more.
    void withdraw();
    bool isWithdrawn() const { return withdrawn_; }

    // A withdrawn box that the queue has just shown goes at once.
    void update(double& elapsed) override;
    // The left button answers without closing the box; the others as in every box.
    void onButtonClick(JButton* button) override;
    // The box was taken away: the right button, the cross or the back key cancel.
    void dialogClosed(Dialog* dialog, int value) override;

private:
    void answer(Answer answer);

    std::weak_ptr<Answers> answers_;
    bool withdrawn_ = false;
};
