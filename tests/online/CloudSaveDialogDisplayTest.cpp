// The cloud comparison dialog's backdrop drawn into a real GL window over a white page: clear at
// the start of its fade-in, the demo data's darkening picture once 200 ms have passed, and clear
// again after the 100 ms of its fade-out.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GlTestWindow.h"
#include "PixelColour.h"
#include "ScopedScreen.h"
#include "TempDir.h"
#include "app/Application.h"
#include "graphics/ImageManager.h"
#include "gui/JImage.h"
#include "gui/RectWidget.h"
#include "gui/XmlDocumentCache.h"
#include "online/CloudSaveDialog.h"
#include "desktop/SteamDevice.h"
#include "title/TitleRegistry.h"

namespace {

// The window, the screen size, the white page and the pixel read-back share this size, so the
// sampled middle is pixel 320, 180.
const int kCloudDisplayW = 640, kCloudDisplayH = 360;

// Owns the dialog and the application and device that SetUp installs as global instances; each
// test drives the dialog by calling update itself, so no real time has to pass.
class CloudSaveDialogDisplay : public ::testing::Test {
protected:
    CloudSaveDialogDisplay()
        : screen{static_cast<unsigned>(kCloudDisplayW), static_cast<unsigned>(kCloudDisplayH)} {}
    static void SetUpTestSuite() { gltest::openWindow("CloudSaveDialogDisplayTest", kCloudDisplayW, kCloudDisplayH); }

    void SetUp() override {
        registerAllClasses();
        clearXmlDocumentCache();
        app.setResourceRoot(std::string(QZ_SOURCE_DIR) + "/data");
        app.setAspectFolder("1366x768");
        app.setDocumentRoot(saves.path());
        std::unique_ptr<ImageManager> images(new ImageManager());
        images->setVariant(0, {"1366x768", 1.0f});
        app.setImageManager(std::move(images));
        Application::setInstance(&app);
        Device::setInstance(&device);
    }
    // The dialog goes first, while the application and device instances are still installed; after
    // that the global pointers are cleared so that none outlives this fixture's members.
    void TearDown() override {
        dialog.reset();
        Device::setInstance(nullptr);
        Application::setInstance(nullptr);
        clearXmlDocumentCache();
    }
    // Runs the dialog in whole 20 ms steps, rounding a remainder up: 100 gives five updates, and
    // 110 would give six, or 120 ms.
    void advance(double ms) {
        for (double left = ms; left > 0; left -= 20) {
            double step = 20;
            dialog->update(step);
        }
    }
    // The colour in the middle of the window: the white page, then the backdrop over it.
    Rgb middle() {
        gltest::drawAndRead(kCloudDisplayW, kCloudDisplayH,
                            [this] {
                                // The page has to be drawn before the backdrop, since the measured
                                // brightness is the backdrop blended over white.
                                white.draw();
                                dialog->backdrop().draw();
                            },
                            pixels);
        return gltest::pixelIn(pixels, kCloudDisplayW, kCloudDisplayH, kCloudDisplayW / 2, kCloudDisplayH / 2);
    }

    ScopedScreen screen;
    TempDir saves;
    Application app;
    SteamDevice device;
    std::unique_ptr<CloudSaveDialog> dialog{new CloudSaveDialog()};
    std::vector<unsigned char> pixels;
    RectWidget white;
};

}  // namespace

TEST_F(CloudSaveDialogDisplay, TheBackdropFadesInOverTwoHundredMilliseconds) {
    // the page: white all over
    white.setFrame(ofRectangle(0, 0, kCloudDisplayW, kCloudDisplayH));
    white.setColor(0xffffffff);
    CloudSaveDialog::Record local, cloud;
    dialog->setRecords(local, false, cloud);
    dialog->prepare();
    // An assertion rather than an expectation, so a missing picture ends the test here instead of
    // showing up as wrong brightness below.
    ASSERT_NE(dialog->backdrop().getImage(), nullptr) << "message_box/semiblack.png";
    const ofRectangle frame = dialog->backdrop().getFrame();
    EXPECT_FLOAT_EQ(frame.width, static_cast<float>(kCloudDisplayW));
    EXPECT_FLOAT_EQ(frame.height, static_cast<float>(kCloudDisplayH));

    const Rgb start = middle();
    advance(100);
    const Rgb half = middle();
    // Brings the total to 220 ms, one step past the 200 ms fade, so the reading doesn't depend on
    // the exact last step.
    advance(120);
    const Rgb full = middle();
    // Red alone stands for brightness. From a start of 255, half-way may be at most 234 and the
    // end at most 213 by the relative checks; the fixed limit of 200 is then the stricter one.
    EXPECT_GT(start.r, 235) << "clear at the start";
    EXPECT_LT(half.r, start.r - 20) << "darker half-way";
    EXPECT_LT(full.r, half.r - 20) << "darkest after 200 ms";
    EXPECT_LT(full.r, 200);

    dialog->dismiss();
    advance(120);
    EXPECT_GT(middle().r, 235) << "clear again after the fade-out";
}
