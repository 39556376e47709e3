#pragma once
// The demo pages of "layouts.xml" shown through the real page machinery: the application's
// LayoutManager and ChangeWidgetController, with the application as the default command
// handler, so the pages' buttons switch between them by their "layout" commands. Escape is
// the back action. Each page that comes on screen and each exit question is logged:
//   harness: layout NAME
//   harness: exit question
#include "LayoutsAppPage.h"

class LayoutsPage : public LayoutsAppPage {
public:
    // The first page shown.
    static const char* const kStartPage;

    void setup() override;
    void update() override;

private:
    bool exitQuestionLogged_ = false;
};
