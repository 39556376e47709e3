#pragma once
// A page of full-screen shaders from the demo layout "harness_postfx.xml": a small scene with a
// turning bar, and one animation per effect, each an "EfxPostProcess" action. Keys 1 to 4 start
// the invert (2 s), the growing blur (3 s), the colour wave (4 s) and the motion blur (3 s);
// effects started together chain their passes. The page brackets its drawing with the
// post-process frame, as the application's drawing does, and installs the OpenGL post-process
// when the device has not. Each start and end is logged ("harness: postfx invert started",
// "harness: postfx invert done").
#include "LayoutFilePage.h"
#include "core/EventListener.h"

class PostFxPage : public LayoutFilePage, public EventListener {
public:
    PostFxPage();
    ~PostFxPage() override;

    void setup() override;
    void draw(int width, int height) override;
    void mousePressed(int x, int y, int button) override {}
    void mouseReleased(int x, int y, int button) override {}
    void keyPressed(int key) override;

    bool onEvent(Event* event) override;
};
