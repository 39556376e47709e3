#pragma once
// What the native window procedure does for the GLUT window on X11: activation from the X
// input focus, close requests through GLUT's close callback, and the aspect-locked sizing
// rule, given to the window manager as size hints and applied to reshapes it did not honour.
// A window destroyed from outside ends the program like a close request (exit code 0),
// without the X errors that drawing into the dead window would raise.
#include "ofAppGlutWindow.h"

typedef struct _XDisplay Display;

class X11WindowProcedure : public ofGlutWindowProcedure {
public:
    X11WindowProcedure() = default;
    ~X11WindowProcedure() override;
    X11WindowProcedure(const X11WindowProcedure&) = delete;
    X11WindowProcedure& operator=(const X11WindowProcedure&) = delete;

    void install(ofAppGlutWindow& window) override;
    void poll() override;
    void reshaped(int w, int h) override;
    // XIconifyWindow on the second connection: GLUT learns of an iconified window from the
    // window manager's unmapping, and of its return from the mapping.
    bool iconify() override;
    // Whether the window was destroyed by another client.
    static bool windowDestroyed();

private:
    void closeAfterDestruction();

    ofAppGlutWindow* window_ = nullptr;
    bool closing_ = false;
    // our own connection, so focus events can be read without taking them from GLUT's
    Display* display_ = nullptr;
    unsigned long xwindow_ = 0;
    int lastW_ = -1, lastH_ = -1;
    int lastCorrectedW_ = -1, lastCorrectedH_ = -1;
};
