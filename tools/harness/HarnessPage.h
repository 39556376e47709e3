#pragma once
// A page the harness can show: a small scene that exercises one part of the engine.
// Pages register under a name and are chosen with "--page NAME".
#include <functional>
#include <memory>
#include <string>
#include <vector>

class HarnessPage {
public:
    virtual ~HarnessPage() = default;
    virtual void setup() {}
    virtual void update() {}
    // window pixels, top-left origin
    virtual void draw(int width, int height) {}
    virtual void mousePressed(int x, int y, int button) {}
    virtual void mouseReleased(int x, int y, int button) {}
    // pointer movement with a button held, and without one
    virtual void mouseDragged(int x, int y, int button) {}
    virtual void mouseMoved(int x, int y) {}
    // a wheel turn: -64 away from the user, +64 towards; x is the pointer's window x
    virtual void mouseWheel(int x, int delta) {}
    virtual void keyPressed(int key) {}
    virtual void keyReleased(int key) {}
};

using HarnessPageFactory = std::function<std::unique_ptr<HarnessPage>()>;

// Registers a page; a later registration under the same name replaces the earlier one.
void registerHarnessPage(const std::string& name, HarnessPageFactory factory);
// A new page of that name, or null when none is registered.
std::unique_ptr<HarnessPage> createHarnessPage(const std::string& name);
// Registered names in ascending order.
std::vector<std::string> harnessPageNames();
// Registers the pages built into the harness ("animations", "buttons", "demo", "elements", "groups",
// "keyframes", "layouts", "particles", "postfx", "scene", "scroll", "skeleton", "texture", "toggles",
// "widgets"); "demo" is the default.
void registerBuiltinHarnessPages();
