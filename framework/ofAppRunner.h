#pragma once
// The runner: one current window and one application per process.
#include <string>

class ofAppBaseWindow;
class ofBaseApp;

// Makes the window current and creates its GL window (mode 0 window, 1 full screen).
void ofSetupOpenGL(ofAppBaseWindow* window, int w, int h, int mode);
// Takes ownership of the application and runs the main loop; returns once the loop has been
// left, the application exited and deleted (a process ended by exit() during the loop
// deletes it in its exit handler).
void ofRunApp(ofBaseApp* app);

ofAppBaseWindow* ofGetWindowPtr();
int ofGetWidth();
int ofGetHeight();
int ofGetWindowMode();
void ofToggleFullscreen();
void ofSetWindowTitle(const std::string& title);
int ofGetFrameNum();
