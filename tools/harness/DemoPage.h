#pragma once
// The harness's default page: the demo page "Demo" of "layouts.xml", built from data/ with
// pictures, texts in the current language and buttons, shown through the application's own
// page machinery, fonts, localisation and dialog queue. Its button posts "e_demo_open_box";
// the page then asks a question in the default message box, whose answer is logged:
//   harness: layout Demo
//   harness: message box shown
//   harness: message box result N      (left 1, middle 2, right 3, closed 4)
// Escape is the back action (it closes a shown box with result 4).
#include <memory>
#include <string>

#include "LayoutsAppPage.h"
#include "core/EventListener.h"
#include "gui/DialogDelegate.h"

class Application;
class Localization;

class DemoPage : public LayoutsAppPage, public EventListener, public DialogDelegate {
public:
    static const char* const kStartPage;  // "Demo"
    static const char* const kOpenEvent;  // "e_demo_open_box"

    DemoPage();
    ~DemoPage() override;

    void setup() override;

    // The demo button: queues the question.
    bool onEvent(Event* event) override;
    void dialogShown(Dialog* dialog, int value) override;
    void dialogClosed(Dialog* dialog, int value) override;

private:
    std::unique_ptr<Localization> localization_;
};
