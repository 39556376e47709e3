#pragma once
// The runner: one current window and one application per process.
#include <string>

class ofAppBaseWindow;
class ofBaseApp;

// Makes the window current and creates its GL window (mode 0 window, 1 full screen).
void ofSetupOpenGL(ofAppBaseWindow* window, int w, int h, int mode);
// Takes ownership of the application (deleted by the exit handler) and runs the main loop;
// does not return.
void ofRunApp(ofBaseApp* app);

ofAppBaseWindow* ofGetWindowPtr();
int ofGetWidth();
int ofGetHeight();
int ofGetWindowMode();
void ofToggleFullscreen();
void ofSetWindowTitle(const std::string& title);
int ofGetFrameNum();
