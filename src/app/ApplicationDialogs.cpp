// The application's dialogs: its own queue and message-box pool, the overlay on which its
// dialogs are shown, the message-box helpers and the answer to its own boxes.
#include <algorithm>

#include "app/Application.h"
#include "app/Device.h"
#include "gui/DialogManager.h"
#include "graphics/ScreenScale.h"
#include "gui/Dialog.h"
#include "gui/JMessageBox.h"
#include "gui/JMessageBoxManager.h"
#include "gui/Widget.h"

namespace {
// Tags of the application's own questions.
const int kExitQuestionTag = 2;
const int kRateQuestionTag = 3;
}  // namespace

JMessageBox* Application::presentMessageBox(JMessageBox* box, DialogDelegate* delegate, int tag,
                                            const std::string& first, const std::string& second,
                                            const std::string& message) {
    if (!box) return nullptr;
    if (!message.empty()) box->setText(JMessageBox::TextMessage, message);
    if (!second.empty()) {
        box->buttonMode = JMessageBox::ButtonsLeftRight;
        box->setText(JMessageBox::TextLeft, first);
        box->setText(JMessageBox::TextRight, second);
    } else {
        box->buttonMode = JMessageBox::ButtonsMiddle;
        box->setText(JMessageBox::TextMiddle, first);
    }
    box->setLayoutDirty(true);
    dialogManager_->enqueue(box, this, delegate, tag);
    return box;
}

JMessageBox* Application::showMessageBox(DialogDelegate* delegate, int tag, const std::string& message,
                                         const std::string& first, const std::string& second) {
    JMessageBox* box = messageBoxes_->acquire(std::string());
    box->setPrice(std::string());
    return presentMessageBox(box, delegate, tag, first, second, message);
}

void Application::showDialog(Dialog* dialog, int) {
    if (!dialog) return;
    // the overlay spans the logical screen, so every touch on it is offered to its dialogs
    const ScreenScale& screen = ScreenScale::instance();
    overlay_->setFrame(ofRectangle(0, 0, static_cast<float>(screen.logicalWidth), static_cast<float>(screen.logicalHeight)));
    overlay_->addChild(dialog, 0, true);
    shownDialogs_.push_back(dialog);
}

void Application::hideDialog(Dialog* dialog, int) {
    // a box or delegate the application made for this showing is deleted at the next update
    std::map<Dialog*, std::unique_ptr<DialogDelegate>>::iterator delegate = ownedDelegates_.find(dialog);
    if (delegate != ownedDelegates_.end()) {
        retiredDelegates_.push_back(std::move(delegate->second));
        ownedDelegates_.erase(delegate);
    }
    std::map<Dialog*, std::unique_ptr<Dialog>>::iterator owned = ownedDialogs_.find(dialog);
    if (owned != ownedDialogs_.end()) {
        retiredDialogs_.push_back(std::move(owned->second));
        ownedDialogs_.erase(owned);
    }
    std::vector<Dialog*>::iterator it = std::find(shownDialogs_.begin(), shownDialogs_.end(), dialog);
    if (it == shownDialogs_.end()) return;
    // the dialog's owner keeps it: the overlay only lets it go
    dialog->detachFromParent();
    shownDialogs_.erase(it);
}

void Application::dialogShown(Dialog*, int value) {
    if (value == kExitQuestionTag) exitQuestionShown_ = true;
}

void Application::dialogClosed(Dialog* dialog, int value) {
    JMessageBox* box = dynamic_cast<JMessageBox*>(dialog);
    if (!box) return;
    if (value == kExitQuestionTag) {
        if (box->result == JMessageBox::ResultLeft) {
            if (Device* device = Device::instance()) device->quit();
        }
        exitQuestionShown_ = false;
    }
    if (value == kRateQuestionTag && box->result != JMessageBox::ResultClose) {
        if (Device* device = Device::instance()) device->rateGame();
    }
}

void Application::showExitQuestion() {
    showMessageBox(this, kExitQuestionTag, "MESSAGEBOX_EXIT_GAME", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
}
