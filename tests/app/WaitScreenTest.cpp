// Wait screens: the overlay over the current page (backdrop and spinner at z 10000, the
// backdrop taking the touches), one current wait screen at a time, its pictures given back.
#include "app/WaitScreen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "DemoImages.h"
#include "ScreenWorld.h"
#include "graphics/ImageManager.h"
#include "gui/JButton.h"
#include "gui/JImage.h"

namespace {

// Binary mode keeps the picture bytes unchanged. A file that cannot be opened gives an empty
// string, not an error.
std::string sourceFile(const std::string& relative) {
    std::ifstream in(std::string(QZ_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts the presses that reach the page below.
class PressCounter : public JButtonDelegate {
public:
    void buttonClicked(JButton*) override { ++presses; }
    int presses = 0;
};

// Builds a page with a button over the full 1366x768 area and a small widget at z 5000, so the
// overlay has something to cover and something high to be drawn above.
class WaitScreenTest : public screentest::ScreenWorld {
protected:
    void SetUp() override {
        setUpWorld({{"Menu", {"Layout", "<Layout><Button name='below' x='0' y='0' width='1366' height='768'/>"
                                        "<Widget name='top' width='10' height='10' z='5000'/></Layout>"}}});
        // The real pictures are copied into the folder named after the image variant set below,
        // where the manager looks them up.
        for (const char* name : {WaitScreen::kBackdropImage, WaitScreen::kSpinnerImage})
            dir.write(std::string("resolution/1366x768/") + name,
                      sourceFile(std::string("data/resolution/1366x768/") + name));
        std::unique_ptr<ImageManager> manager(new ImageManager());
        manager->setVariant(0, {"1366x768", 1.0f});
        manager->setFileLoader(new PixelsOnlyImageLoader());
        // The raw pointer is taken before the move hands the manager to the application; it is
        // valid only as long as the application keeps that manager.
        images = manager.get();
        app.setImageManager(std::move(manager));
        show("Menu");
    }
    void TearDown() override {
        // Drops a wait screen that a failed test may have left behind, while the base class's page
        // and application are still up.
        WaitScreen::install(nullptr);
        ScreenWorld::TearDown();
    }
    // A picture without an entry counts as 0, so one that was never loaded and one that was given
    // back completely look the same.
    int useCount(const std::string& name) {
        ImageState state = Loading;
        uint32_t count = 0;
        if (!images->findEntry(name, false, 0, &state, &count)) return 0;
        return static_cast<int>(count);
    }

    ImageManager* images = nullptr;
};

TEST_F(WaitScreenTest, TheOverlaySitsAboveThePageAndItsBackdropTakesTheTouches) {
    PressCounter counter;
    dynamic_cast<JButton*>(find("below"))->setDelegate(&counter);
    // Shows that the button does receive touches without an overlay; otherwise the unchanged count
    // further down would prove nothing.
    tap("below");
    ASSERT_EQ(counter.presses, 1);

    ChangeLangWaitScreen* waiting = new ChangeLangWaitScreen();
    // From here the wait screen classes own the object, which is why it is made with new and not
    // deleted by the test.
    WaitScreen::install(waiting);
    waiting->show();
    Layout* menu = page();
    EXPECT_EQ(waiting->backdrop().getParent(), menu);
    EXPECT_EQ(waiting->spinner().getParent(), menu);
    EXPECT_EQ(waiting->backdrop().getZ(), WaitScreen::kOverlayZ);
    EXPECT_EQ(waiting->spinner().getZ(), WaitScreen::kOverlayZ);
    // Backdrop and spinner share one z, so their order among the children decides that the spinner
    // is drawn over the backdrop.
    EXPECT_EQ(menu->children().back(), &waiting->spinner()) << "drawn last, above every child";
    EXPECT_FLOAT_EQ(waiting->backdrop().getFrame().width, 1366);
    EXPECT_FLOAT_EQ(waiting->backdrop().getFrame().height, 768);
    // The tolerance is one step of an 8-bit alpha value.
    EXPECT_NEAR(waiting->backdrop().getAlpha(), ChangeLangWaitScreen::kBackdropAlpha, 1.0 / 255);
    const ofRectangle spinner = waiting->spinner().getFrame();
    EXPECT_FLOAT_EQ(spinner.x, (1366 - spinner.width) / 2);
    EXPECT_FLOAT_EQ(spinner.y, (768 - spinner.height) / 2);
    // A picture that failed to load could have width 0 and would still pass the centring checks,
    // with x at 683.
    EXPECT_GT(spinner.width, 0);

    tap("below");
    EXPECT_EQ(counter.presses, 1) << "the backdrop took the touch";

    // Hiding the current screen also ends its time as the current one, so the test does not use
    // its pointer after this.
    WaitScreen::current()->hide();
    EXPECT_EQ(WaitScreen::current(), nullptr);
    tap("below");
    EXPECT_EQ(counter.presses, 2);
}

TEST_F(WaitScreenTest, ASecondWaitScreenDeletesTheFirstAndThePicturesGoBack) {
    // Later counts are compared with these starting values, so other users of the same pictures
    // would not disturb the test.
    const int backdropStart = useCount(WaitScreen::kBackdropImage);
    const int spinnerStart = useCount(WaitScreen::kSpinnerImage);
    CloudSaveWaitScreen* first = new CloudSaveWaitScreen();
    first->setBackdropAlpha(0.5f);
    WaitScreen::install(first);
    first->show();
    EXPECT_NEAR(first->backdrop().getAlpha(), 0.5f, 1.0 / 255);
    EXPECT_EQ(useCount(WaitScreen::kBackdropImage), backdropStart + 1);
    EXPECT_EQ(useCount(WaitScreen::kSpinnerImage), spinnerStart + 1);
    const std::size_t withOverlay = page()->children().size();

    ChangeLangWaitScreen* second = new ChangeLangWaitScreen();
    // Installing alone shows nothing: the two overlay widgets of the first screen are gone, hence
    // the minus 2, and the second adds its own only in show. The pointer first must not be used
    // any more.
    WaitScreen::install(second);  // the first is hidden and deleted
    EXPECT_EQ(WaitScreen::current(), second);
    EXPECT_EQ(useCount(WaitScreen::kBackdropImage), backdropStart);
    EXPECT_EQ(useCount(WaitScreen::kSpinnerImage), spinnerStart);
    EXPECT_EQ(page()->children().size(), withOverlay - 2);

    second->show();
    // A repeated show takes no second use of the pictures, so the single hide below is enough to
    // give them back.
    second->show();  // shown once
    EXPECT_EQ(useCount(WaitScreen::kBackdropImage), backdropStart + 1);
    second->hide();
    EXPECT_EQ(WaitScreen::current(), nullptr);
    EXPECT_EQ(useCount(WaitScreen::kBackdropImage), backdropStart);
    EXPECT_EQ(useCount(WaitScreen::kSpinnerImage), spinnerStart);
    EXPECT_EQ(page()->children().size(), withOverlay - 2);
}

TEST_F(WaitScreenTest, WithoutAPageShowDoesNothingAndHidingOneThatIsNotCurrentKeepsIt) {
    app.getChangeWidgetController().reset();
    ASSERT_EQ(app.getCurrentLayout(), nullptr);
    // Lives on the stack and so must never be installed, because installing another screen deletes
    // the current one.
    ChangeLangWaitScreen lone;
    lone.show();
    EXPECT_EQ(lone.backdrop().getParent(), nullptr);
    // Without a page the pictures are not even requested, so the count is a plain 0.
    EXPECT_EQ(useCount(WaitScreen::kBackdropImage), 0);
    lone.hide();  // not the current one: only its widgets come off
    EXPECT_EQ(WaitScreen::current(), nullptr);
}

}  // namespace
