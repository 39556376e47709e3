#pragma once
// Overlays that other parts of the game put on a screen after it has loaded its XML, each only
// when the screen has no child of that name yet. Stand-ins until those overlays exist: the
// tutorial glows are for another product code than this program's devices report, and the
// sale notification has no widget class here yet, so both add nothing for now.
class Widget;

void attachGlowTutorials(Widget* screen);
void attachActionNotification(Widget* screen);
