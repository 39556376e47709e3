#pragma once
// A page run by the application's own page machinery on "layouts.xml": the application is the
// default command handler, frames get the real time since the last one, the 1366 x 768 design
// is fitted into the window, left-button presses and releases go to the application in design
// units and Escape is its back action. Each page that comes on screen is logged once its switch
// has finished: "harness: layout NAME".
#include <memory>
#include <string>

#include "HarnessPage.h"

class Application;

class LayoutsAppPage : public HarnessPage {
public:
    LayoutsAppPage();
    ~LayoutsAppPage() override;

    void update() override;
    void draw(int width, int height) override;
    void mousePressed(int x, int y, int button) override;
    void mouseReleased(int x, int y, int button) override;
    void keyPressed(int key) override;

protected:
    // Makes the application (one picture pixel per design unit) and makes it current.
    void createApplication();
    // Registers the application as the default handler, loads "layouts.xml", marks the
    // application loaded when asked, shows startPage and starts the frame clock.
    void startLayouts(const char* startPage, bool markLoaded);
    // Unregisters and destroys the application.
    void releaseApplication();

    std::unique_ptr<Application> app_;

private:
    unsigned lastFrameMs_ = 0;
    std::string shownName_;
};
