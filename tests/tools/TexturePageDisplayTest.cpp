// The harness's texture page in the real window: a picture decoded from memory, drawn whole,
// mirrored left-right and upside down as subsections and through a ScalingImage; pixel
// probes of the screenshot check where each quadrant landed and its colour.
#include <FreeImage.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "../../tools/harness/TexturePage.h"
#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "TempDir.h"

namespace {

const std::string kHarness = harnessProgram();

// Compares one pixel with the wanted colour; the coordinates are passed a second time so that the
// check knows where it probed.
void expectPixel(FIBITMAP* image, int x, int y, Rgb want, int tol, const std::string& what) {
    expectColourNear(pixelAt(image, x, y), want, tol, x, y, what);
}

}  // namespace

// Lets the harness draw three frames, save a screenshot and exit by itself, then probes the saved
// picture. No window has to be found or raised, because no input is sent.
TEST(TexturePage, MirroredSubsectionsShowTheirQuadrantsInPlace) {
    TempDir dir;
    const std::string shot = dir.file("frame.png");
    const std::string log = dir.file("harness.log");
    ChildProcess child({kHarness, "--page", "texture", "--frames", "3", "--screenshot", shot,
                        "--title", harnessTitle("texture")},
                       log);
    ASSERT_TRUE(child.started());
    // The screenshot is loaded only after the harness has exited with 0, so the file is no longer
    // being written when it is read.
    ASSERT_EQ(child.waitForExit(), 0) << readWholeFile(log);
    EXPECT_NE(readWholeFile(log).find("harness: texture page image status 0"), std::string::npos)
        << readWholeFile(log);

    FIBITMAP* image = FreeImage_Load(FIF_PNG, shot.c_str());
    ASSERT_NE(image, nullptr);

    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255},
        clear{TexturePage::kClearR, TexturePage::kClearG, TexturePage::kClearB};
    // The colours expected in each copy, in the order the copies stand from left to right.
    // Mirroring left-right swaps the two columns, so red and green trade places, as do blue and
    // white; upside down swaps the two rows.
    const struct {
        const char* name;
        Rgb tl, tr, bl, br;
    } copies[] = {
        {"whole", red, green, blue, white},
        {"mirrored left-right", green, red, white, blue},
        {"upside down", blue, white, red, green},
        {"scaling image", red, green, blue, white},
    };
    // A quarter of the drawn size puts the probes in the middle of the quadrants, away from the
    // blended edges: for a size of 100, q is 25 and the probes lie at 25 and 75.
    const int d = TexturePage::kDrawn, q = d / 4;
    for (int i = 0; i < 4; ++i) {
        const int x0 = TexturePage::kLeft + i * TexturePage::kStep, y0 = TexturePage::kTop;
        const std::string name = copies[i].name;
        expectPixel(image, x0 + q, y0 + q, copies[i].tl, 8, name + ", top-left quadrant");
        expectPixel(image, x0 + 3 * q, y0 + q, copies[i].tr, 8, name + ", top-right quadrant");
        expectPixel(image, x0 + q, y0 + 3 * q, copies[i].bl, 8, name + ", bottom-left quadrant");
        expectPixel(image, x0 + 3 * q, y0 + 3 * q, copies[i].br, 8, name + ", bottom-right quadrant");
        // The four probes outside use tolerance 0, so the background must be exactly the clear
        // colour. A copy covers x0 to x0 + d - 1, so x0 - 2 and x0 + d + 1 are both the second
        // pixel beyond an edge; a copy drawn too large or shifted by two pixels would be caught.
        expectPixel(image, x0 - 2, y0 + 2 * q, clear, 0, name + ", left of it");
        expectPixel(image, x0 + d + 1, y0 + 2 * q, clear, 0, name + ", right of it");
        expectPixel(image, x0 + 2 * q, y0 - 2, clear, 0, name + ", above it");
        expectPixel(image, x0 + 2 * q, y0 + d + 1, clear, 0, name + ", below it");
    }
    FreeImage_Unload(image);
}
