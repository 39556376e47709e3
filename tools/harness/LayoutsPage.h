#pragma once
// The demo pages of "layouts.xml" shown through the real page machinery: the application's
// LayoutManager and ChangeWidgetController, with the application as the default command
// handler, so the pages' buttons switch between them by their "layout" commands. Escape is
// the back action. Each page that comes on screen and each exit question is logged:
//   harness: layout NAME
//   harness: exit question
#include <memory>
#include <string>

#include "HarnessPage.h"

class Application;

class LayoutsPage : public HarnessPage {
public:
    // The first page shown.
    static const char* const kStartPage;

    LayoutsPage();
    ~LayoutsPage() override;

    void setup() override;
    void update() override;
    void draw(int width, int height) override;
    void mousePressed(int x, int y, int button) override;
    void mouseReleased(int x, int y, int button) override;
    void keyPressed(int key) override;

private:
    std::unique_ptr<Application> app_;
    unsigned lastFrameMs_ = 0;
    std::string shownName_;
    bool exitQuestionLogged_ = false;
};
