#pragma once
// A page that shows one layout file in a root widget: the 1024 x 768 design fitted into the
// window, frames of 16 ms, and pointer presses and releases handed to the root in design units
// (also kept as the application's last touch), drags as touch moves, pointer moves only as the
// last touch (no hover), wheel turns as vertical scroll amounts at the last pointer position. Makes an application when none is current.
#include <memory>
#include <string>

#include "HarnessPage.h"

class Application;
class Widget;

class LayoutFilePage : public HarnessPage {
public:
    // rootName names the root widget; xmlFile is the layout it loads.
    LayoutFilePage(std::string rootName, std::string xmlFile, bool oneToOneArt = false);
    ~LayoutFilePage() override;

    void setup() override;
    void update() override;
    void draw(int width, int height) override;
    void mousePressed(int x, int y, int button) override;
    void mouseReleased(int x, int y, int button) override;
    void mouseDragged(int x, int y, int button) override;
    void mouseMoved(int x, int y) override;
    void mouseWheel(int x, int delta) override;

protected:
    // The root widget before it is named and loaded; a plain Widget here.
    virtual Widget* makeRoot();
    // Drawing state set inside the screen transform before the root draws; fill here.
    virtual void beginDrawing();

    std::unique_ptr<Application> app_;
    std::unique_ptr<Widget> page_;

private:
    std::string rootName_;
    std::string xmlFile_;
    bool oneToOneArt_;
};
