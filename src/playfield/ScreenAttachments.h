#pragma once
// Overlays that other parts of the game put on a screen after it has loaded its XML, each only
// when the screen has no child of that name yet. A stand-in until that overlay exists: the
// tutorial glows are for another product code than this program's devices report, so it adds
// nothing for now.
class Widget;

void attachGlowTutorials(Widget* screen);
