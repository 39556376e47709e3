/*
 * Counts X errors as a flag instead of letting them end the process; XSync before each handler
 * swap delivers outstanding errors to the handler that was in force when their requests were made.
 */
#include "XErrorTrap.h"

#include <X11/Xlib.h>

namespace {

bool xErrorTrapSeen = false;

int xErrorTrapHandler(Display*, XErrorEvent*) {
    xErrorTrapSeen = true;
    return 0;
}

using XErrorHandlerFunction = int (*)(Display*, XErrorEvent*);

}  // namespace

XErrorTrap::XErrorTrap(Display* display) : display_(display) {
    XSync(display_, False);
    xErrorTrapSeen = false;
    previous_ = reinterpret_cast<void*>(XSetErrorHandler(xErrorTrapHandler));
}

XErrorTrap::~XErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(reinterpret_cast<XErrorHandlerFunction>(previous_));
}

bool XErrorTrap::failed() {
    XSync(display_, False);
    return xErrorTrapSeen;
}
