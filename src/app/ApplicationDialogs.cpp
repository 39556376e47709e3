// The application's dialogs: its own queue and message-box pool, the overlay on which its
// dialogs are shown, the message-box helpers and the answer to its own boxes.
#include <algorithm>

#include "app/Application.h"
#include "app/Device.h"
#include "app/DialogManager.h"
#include "graphics/ScreenScale.h"
#include "gui/Dialog.h"
#include "gui/JMessageBox.h"
#include "gui/JMessageBoxManager.h"
#include "gui/Widget.h"
#include "shop/InAppManager.h"

namespace {
// Tags of the application's own questions.
const int kRestoreInappsTag = 1;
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
    dialogManager->enqueue(box, this, delegate, tag);
    return box;
}

JMessageBox* Application::showMessageBox(DialogDelegate* delegate, int tag, const std::string& message,
                                         const std::string& first, const std::string& second) {
    JMessageBox* box = messageBoxes->acquire(std::string());
    box->setPrice(std::string());
    return presentMessageBox(box, delegate, tag, first, second, message);
}

void Application::showDialog(Dialog* dialog, int) {
    if (!dialog) return;
    // the overlay spans the logical screen, so every touch on it is offered to its dialogs
    const ScreenScale& screen = ScreenScale::instance();
    overlay->setFrame(ofRectangle(0, 0, static_cast<float>(screen.logicalWidth), static_cast<float>(screen.logicalHeight)));
    overlay->addChild(dialog, 0, true);
    shownDialogs.push_back(dialog);
}

void Application::hideDialog(Dialog* dialog, int) {
    // a box or delegate the application made for this showing is deleted at the next update
    std::map<Dialog*, std::unique_ptr<DialogDelegate>>::iterator delegate = ownedDelegates.find(dialog);
    if (delegate != ownedDelegates.end()) {
        retiredDelegates.push_back(std::move(delegate->second));
        ownedDelegates.erase(delegate);
    }
    std::map<Dialog*, std::unique_ptr<Dialog>>::iterator owned = ownedDialogs.find(dialog);
    if (owned != ownedDialogs.end()) {
        retiredDialogs.push_back(std::move(owned->second));
        ownedDialogs.erase(owned);
    }
    std::vector<Dialog*>::iterator it = std::find(shownDialogs.begin(), shownDialogs.end(), dialog);
    if (it == shownDialogs.end()) return;
    // the dialog's owner keeps it: the overlay only lets it go
    dialog->detachFromParent();
    shownDialogs.erase(it);
}

void Application::dialogShown(Dialog*, int value) {
    if (value == kExitQuestionTag) exitQuestionShown = true;
}

void Application::dialogClosed(Dialog* dialog, int value) {
    JMessageBox* box = dynamic_cast<JMessageBox*>(dialog);
    if (!box) return;
    if (value == kExitQuestionTag) {
        if (box->result == JMessageBox::ResultLeft) {
            if (Device* device = Device::instance()) device->quit();
        }
        exitQuestionShown = false;
    }
    if (value == kRestoreInappsTag && box->result == JMessageBox::ResultLeft && inAppManager) {
        if (Device* device = Device::instance()) {
            InAppManager* manager = inAppManager.get();
            device->retrievePurchases(manager->getProductList(), manager->getPurchaseList(),
                                      manager->completionCallback());
        }
    }
    if (value == kRateQuestionTag && box->result != JMessageBox::ResultClose) {
        if (Device* device = Device::instance()) device->rateGame();
    }
}

void Application::showExitQuestion() {
    showMessageBox(this, kExitQuestionTag, "MESSAGEBOX_EXIT_GAME", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
}
