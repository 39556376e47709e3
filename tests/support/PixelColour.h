#pragma once
// A probed pixel's colour and its comparison with a tolerance, for the tests that check what
// was drawn (in their own GL window or in a screenshot of the harness).
#include <string>

struct Rgb {
    int r, g, b;
};

// Every channel within tolerance of the wanted one.
bool nearColour(const Rgb& got, const Rgb& want, int tolerance);
// "r,g,b"
std::string colourText(const Rgb& c);
// Expects the colour within tolerance on every channel; a failure names what, where, the
// colour seen and the one wanted.
void expectColourNear(const Rgb& got, const Rgb& want, int tolerance, int x, int y, const std::string& what);
