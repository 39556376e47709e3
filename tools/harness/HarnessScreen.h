#pragma once
// Small pieces the harness pages share: fitting a design size into the window, turning window
// pixels into design units, the page's application and the "harness: ..." log line.
#include <memory>
#include <string>

#include "ofTypes.h"

class Application;
class Localization;

// Fits a design of logicalWidth x logicalHeight into a window of width x height, as the
// application's frame drawing does.
void fitDesign(int width, int height, int logicalWidth, int logicalHeight);
// Window pixels (top-left origin) in design units of the current fit.
ofPoint logicalPoint(int x, int y);
// An application on "data" with the "1366x768" aspect folder; with oneToOneArt the demo art
// is drawn at one picture pixel per design unit. Not made the current instance.
std::unique_ptr<Application> makeHarnessApplication(bool oneToOneArt);
// The texts of the default language made the current localisation, the glyphs of its alphabet
// and the fonts of "fontconfig.xml" given to the application. The caller keeps the texts and
// uninstalls them before they go.
std::unique_ptr<Localization> installDefaultTexts(Application& app);
// Prints "harness: TEXT" and flushes.
void logLine(const std::string& text);
