/*
 * Compares colours channel by channel; the test expectation reuses that comparison and formats
 * both colours for its failure message.
 */
#include "PixelColour.h"

#include <gtest/gtest.h>

#include <cstdlib>

bool nearColour(const Rgb& got, const Rgb& want, int tolerance) {
    // The bound is inclusive: at tolerance 2, 12 matches 10 but 13 does not.
    return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
           std::abs(got.b - want.b) <= tolerance;
}

std::string colourText(const Rgb& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

void expectColourNear(const Rgb& got, const Rgb& want, int tolerance, int x, int y, const std::string& what) {
    // Non-fatal: the calling test continues after a mismatch.
    EXPECT_TRUE(nearColour(got, want, tolerance))
        << what << " at (" << x << ", " << y << "): got " << colourText(got) << " want " << colourText(want);
}
