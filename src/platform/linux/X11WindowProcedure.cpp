#include "platform/linux/X11WindowProcedure.h"

#include <GL/glew.h>
#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>

#include "ofLog.h"
#include "platform/linux/WindowSizing.h"

namespace {

void onClose() { ofAppGlutWindow::closeRequest(); }

// A window destroyed by another client (the window manager, xdotool windowclose) makes
// every later drawing request on it fail with BadDrawable, BadWindow or a GLX error naming
// it; Xlib's default handler would print them and end the process with code 1. Errors on
// the watched window mean it is gone: they are noted and the next poll closes the program
// as a close request does. Errors about anything else go to the previous handler.
std::atomic<unsigned long> g_watchedWindow{0};
std::atomic<bool> g_windowGone{false};
XErrorHandler g_previousHandler = nullptr;

int onXError(Display* display, XErrorEvent* error) {
    const unsigned long watched = g_watchedWindow.load();
    if (watched != 0 && error->resourceid == watched) {
        g_windowGone.store(true);
        return 0;
    }
    return g_previousHandler ? g_previousHandler(display, error) : 0;
}

// Asks the window manager for every window function except maximising (Motif hints: with
// the "all" bit set, the other bits name the exceptions).
void removeMaximise(Display* display, Window window) {
    const long kFunctionsFlag = 1L << 0, kFunctionAll = 1L << 0, kFunctionMaximise = 1L << 4;
    long hints[5] = {kFunctionsFlag, kFunctionAll | kFunctionMaximise, 0, 0, 0};
    Atom atom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, window, atom, atom, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(hints), 5);
}

}  // namespace

X11WindowProcedure::~X11WindowProcedure() {
    if (display_) XCloseDisplay(display_);
}

bool X11WindowProcedure::windowDestroyed() { return g_windowGone.load(); }

void X11WindowProcedure::install(ofAppGlutWindow& window) {
    window_ = &window;
    glutCloseFunc(onClose);

    Display* glutDisplay = glXGetCurrentDisplay();
    xwindow_ = glXGetCurrentDrawable();
    if (!glutDisplay || !xwindow_) return;
    g_watchedWindow.store(xwindow_);
    XErrorHandler previous = XSetErrorHandler(onXError);
    if (previous != onXError) g_previousHandler = previous;
    display_ = XOpenDisplay(DisplayString(glutDisplay));
    if (!display_) {
        ofLog(OF_WARNING, "window: cannot open a second X connection; focus follows visibility only");
        return;
    }
    XSelectInput(display_, xwindow_, FocusChangeMask | StructureNotifyMask);

    int w = glutGet(GLUT_WINDOW_WIDTH);
    int h = glutGet(GLUT_WINDOW_HEIGHT);
    SizingRect smallest = aspectLockedRect(SizingRect{}, SizingEdge::Right, ofAppGlutWindow::getAspect());
    XSizeHints* hints = XAllocSizeHints();
    if (hints) {
        long supplied = 0;
        XGetWMNormalHints(display_, xwindow_, hints, &supplied);
        hints->flags |= PAspect | PMinSize;
        hints->min_aspect.x = hints->max_aspect.x = w;
        hints->min_aspect.y = hints->max_aspect.y = h;
        hints->min_width = smallest.width();
        hints->min_height = smallest.height();
        XSetWMNormalHints(display_, xwindow_, hints);
        XFree(hints);
    }
    removeMaximise(display_, xwindow_);
    XFlush(display_);
}

void X11WindowProcedure::poll() {
    if (g_windowGone.load()) {
        closeAfterDestruction();
        return;
    }
    if (!display_) return;
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == DestroyNotify && event.xdestroywindow.window == xwindow_) {
            g_windowGone.store(true);
            closeAfterDestruction();
            return;
        }
        if (event.type != FocusIn && event.type != FocusOut) continue;
        const XFocusChangeEvent& fc = event.xfocus;
        // grabs and pointer-only focus are not activation changes
        if (fc.mode == NotifyGrab || fc.mode == NotifyUngrab) continue;
        if (fc.detail == NotifyPointer || fc.detail == NotifyInferior) continue;
        ofAppGlutWindow::focusNotice(event.type == FocusIn ? 1 : 0);
    }
}

bool X11WindowProcedure::iconify() {
    if (!display_ || !xwindow_) return false;
    if (!XIconifyWindow(display_, xwindow_, DefaultScreen(display_))) return false;
    XFlush(display_);
    return true;
}

void X11WindowProcedure::closeAfterDestruction() {
    if (closing_) return;
    closing_ = true;
    ofLog(OF_NOTICE, "window: the window was destroyed from outside; closing");
    ofAppGlutWindow::closeRequest();
}

void X11WindowProcedure::reshaped(int w, int h) {
    int oldW = lastW_, oldH = lastH_;
    lastW_ = w;
    lastH_ = h;
    // the creation size, and full screen, are taken as they come
    if (oldW < 0 || !window_ || window_->getWindowMode() != OF_WINDOW) return;

    int fixedW = 0, fixedH = 0;
    if (!correctedWindowSize(oldW, oldH, w, h, ofAppGlutWindow::getAspect(), fixedW, fixedH)) return;
    // a window manager that insists on its size gets its way after one attempt
    if (w == lastCorrectedW_ && h == lastCorrectedH_) return;
    lastCorrectedW_ = w;
    lastCorrectedH_ = h;
    glutReshapeWindow(fixedW, fixedH);
}
