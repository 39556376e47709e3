/*
 * Opens the layouts on MainMenu without marking the application loaded, and adds to the inherited
 * frame update a line logged when the exit question is first seen.
 */
#include "LayoutsPage.h"

#include "HarnessScreen.h"
#include "app/Application.h"
#include "graphics/ofGraphics.h"

const char* const LayoutsPage::kStartPage = "MainMenu";

void LayoutsPage::setup() {
    ofBackground(0, 0, 0);
    createApplication();
    startLayouts(kStartPage, false);
}

void LayoutsPage::update() {
    LayoutsAppPage::update();
    if (app_->isExitQuestionShown() && !exitQuestionLogged_) {
        exitQuestionLogged_ = true;
        logLine("exit question");
    }
}
