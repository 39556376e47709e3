#pragma once
// The application interface the window calls once per event and frame, and the focus
// interface an application may also implement.

class ofBaseApp {
public:
    virtual ~ofBaseApp() = default;

    virtual void setup() {}
    virtual void update() {}
    virtual void draw() {}
    virtual void exit() {}

    virtual void windowResized(int w, int h) {}

    // an 8-bit character code, or a GLUT special-key code + 256
    virtual void keyPressed(int key) {}
    virtual void keyReleased(int key) {}

    // -64 for a turn away from the user, +64 toward
    virtual void mouseWheel(int x, int delta) {}
    virtual void mouseMoved(int x, int y) {}
    // buttons: left 0, middle 1, right 2
    virtual void mouseDragged(int x, int y, int button) {}
    virtual void mousePressed(int x, int y, int button) {}
    virtual void mouseReleased(int x, int y, int button) {}
    virtual void mouseReleased() {}

    // no audio stream is ever opened; kept for implementations that expect them
    virtual void audioIn(float* buffer, int frames, int channels) {}
    virtual void audioOut(float* buffer, int frames, int channels) {}

    // window pixels of the last mouse or motion event
    int mouseX = 0;
    int mouseY = 0;
};

class ofFocusListener {
public:
    virtual ~ofFocusListener() = default;
    virtual void focusLost() {}
    virtual void focusGained() {}
    // each idle call while the window has no focus (nothing is updated then): the place for
    // what must be heard all the same, such as a request to stop
    virtual void idleWithoutFocus() {}
};
