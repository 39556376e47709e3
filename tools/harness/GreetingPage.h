#pragma once
// The greeting box page: the demo page "Demo" of "layouts.xml" with the greeting box
// (MessageBoxFacebookGreeting, its default layout) presented over it at the start and again
// on the key G. Its connect button asks the social manager for a connection, which this build
// answers at once, dismissing the box. The page logs:
//   harness: layout Demo
//   harness: greeting box shown
//   harness: greeting box closed N      (N: the box's result)
// Escape is the back action (it closes a shown box).
#include <memory>

#include "LayoutsAppPage.h"
#include "gui/DialogDelegate.h"

class Localization;
class MessageBoxFacebookGreeting;

class GreetingPage : public LayoutsAppPage, public DialogDelegate {
public:
    GreetingPage();
    ~GreetingPage() override;

    void setup() override;
    void keyPressed(int key) override;

    void dialogShown(Dialog* dialog, int value) override;
    void dialogClosed(Dialog* dialog, int value) override;

private:
    void openBox();

    std::unique_ptr<Localization> localization_;
    std::unique_ptr<MessageBoxFacebookGreeting> box_;
    bool boxOpen_ = false;
};
