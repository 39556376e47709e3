// The featured-banner widget's cycle with injected frame times, and its taps.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DemoImages.h"
#include "TempDir.h"
#include "app/Device.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "graphics/ScreenScale.h"
#include "gui/JImage.h"
#include "online/FeaturedImage.h"
#include "core/Event.h"

namespace {

// Drives the banner widget with made-up frame times through waiting, loading, sliding in, shown,
// pulsing and sliding out, and sends taps at chosen moments. The wall clock is separate from the
// frame time: the manager reads it from the variable below, and it matters for the day of rest
// after a tap. A tap is observed in three places: the device records opened addresses, the click
// log records posted events, and the manager's table and saved file hold the time stamp.
int64_t featuredImageNow = 1700000000;

class FeaturedImageDevice : public Device {
public:
    void openURL(const std::string& address) override { opened.push_back(address); }
    std::vector<std::string> opened;
};

// Raw paths decoded without textures too (the demo cache's loader decodes named pictures only).
class FeaturedImagePixelsLoader : public ImageFileLoader {
public:
    int load(ScalingImage& image, const std::string& path, bool) override { return loadPixels(image, path); }
    int loadRaw(ScalingImage& image, const std::string& path, bool) override { return loadPixels(image, path); }
};

// Listens from construction until destruction, so a log made inside a test hears the clicks of
// that scope. An event without a banner record is noted as "(no banner)", which makes the
// comparison fail instead of dereferencing null.
class FeaturedClickLog : public EventListener {
public:
    FeaturedClickLog() { EventDispatcher::instance().addListener("event_banner_click", this); }
    ~FeaturedClickLog() override { stopListening(); }
    bool onEvent(Event* event) override {
        const FeaturedBanner* banner = event->record<FeaturedBanner>();
        ids.push_back(banner ? banner->id : "(no banner)");
        return false;
    }
    std::vector<std::string> ids;
};

class FeaturedImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.app.setDocumentRoot(dir.path());
        world.images->setFileLoader(new FeaturedImagePixelsLoader());
        Device::setInstance(&device);
        manager.setClock([] { return featuredImageNow; });
        manager.setBaseFactor(1.0f);
        manager.setPath(dir.file("feature.xml"));
        ASSERT_TRUE(manager.parse("<banner id=\"one\" url=\"https://example.org/one\" image=\"featured/banner_1.png\"/>"
                                  "<banner id=\"two\" url=\"https://example.org/two\" image=\"featured/banner_2.png\"/>",
                                  false));
        widget.setManager(&manager);
        widget.prepare();
    }
    void TearDown() override {
        widget.unload();
        Device::setInstance(nullptr);
    }
    // Runs whole steps: 2100 ms make 42 updates of 50 ms, and 0 ms makes none, which lets a test
    // check the state before the first frame.
    void frames(double totalMs, double stepMs = 50) {
        for (double t = 0; t < totalMs; t += stepMs) {
            double ms = stepMs;
            widget.update(ms);
        }
    }
    // Frames of 50 ms until the state is reached (at most 20 s of them).
    bool framesUntil(FeaturedImage::State state) {
        for (int i = 0; i < 400 && widget.getState() != state; ++i) frames(50);
        return widget.getState() == state;
    }
    void tap() {
        const ofPoint inside(20, 20);
        // The assertion returns from this helper alone: if touchDown is refused, touchUp is not
        // sent and the calling test goes on.
        ASSERT_TRUE(widget.touchDown(inside));
        widget.touchUp(inside);
    }

    DemoImages world;
    TempDir dir;
    FeaturedImageDevice device;
    FeaturedManager manager;
    // Declared last and so destroyed first, while the manager it points to still exists.
    FeaturedImage widget;
};

TEST_F(FeaturedImageTest, TheCycleRunsThroughItsStatesOnFrameTime) {
    struct Step {
        double ms;
        FeaturedImage::State state;
    };
    // Each time is counted from the step before, so the checks fall at 0 and 2000 ms (waiting),
    // 2100 (sliding in, with loading passed in between), 3150 (shown), 6200 (pulsing), 7250 (shown
    // again), 14300 (sliding out) and 15400 (waiting). The slide at 17500 belongs to the second
    // round.
    const std::vector<Step> steps = {
        {0, FeaturedImage::Waiting},     {2000, FeaturedImage::Waiting},  {100, FeaturedImage::SlidingIn},
        {1050, FeaturedImage::Shown},    {3050, FeaturedImage::Pulsing},  {1050, FeaturedImage::ShownAfterPulse},
        {7050, FeaturedImage::SlidingOut}, {1100, FeaturedImage::Waiting}, {2100, FeaturedImage::SlidingIn},
    };
    for (const Step& step : steps) {
        frames(step.ms);
        EXPECT_EQ(widget.getState(), step.state) << "after " << step.ms << " ms more";
    }
    EXPECT_EQ(widget.getBanner().id, "two") << "the second round shows the next banner";
    EXPECT_TRUE(widget.getImageChild()->isVisible());
    EXPECT_NEAR(widget.getImageChild()->getPosition().x, 0, 40) << "slid in to its place (bouncing)";
}

TEST_F(FeaturedImageTest, ATapStampsOpensAndPostsOnceThenSlidesOut) {
    FeaturedClickLog clicks;
    frames(2100);
    frames(1050);
    ASSERT_EQ(widget.getState(), FeaturedImage::Shown);
    tap();
    EXPECT_EQ(clicks.ids, std::vector<std::string>{"one"});
    EXPECT_EQ(device.opened, std::vector<std::string>{"https://example.org/one"});
    EXPECT_EQ(manager.banners().at("one").click, static_cast<uint32_t>(featuredImageNow));
    EXPECT_NE(dir.read("feature.xml").find("click=\"1700000000\""), std::string::npos);
    // One frame is enough: the shown state, which would otherwise last about 3 s, ends early.
    frames(50);
    EXPECT_EQ(widget.getState(), FeaturedImage::SlidingOut);
    frames(1100);
    EXPECT_EQ(widget.getState(), FeaturedImage::Waiting);
    EXPECT_FALSE(widget.getImageChild()->isVisible());
    EXPECT_EQ(clicks.ids.size(), 1u);
}

// A banner's link comes from the server: only http and https addresses reach the device
// (its launcher would open a prepared mail too); the tap still counts.
TEST_F(FeaturedImageTest, OnlyWebLinksOfABannerAreOpened) {
    const struct {
        const char* url;
        bool opened;
    } cases[] = {
        {"mailto:someone@example.org?subject=Hi&body=prepared", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"http://example.org/two", true},
    };
    // By reference, because the id below is made from the element's position: &c - cases gives 0
    // to 3 only when c is the array's own element.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // a banner of its own each time (a clicked one rests)
        const std::string id = "b" + std::to_string(&c - cases);
        ASSERT_TRUE(manager.parse("<banner id=\"" + id + "\" url=\"" + c.url +
                                      "\" image=\"featured/banner_1.png\"/>",
                                  false));
        FeaturedImage banner;
        banner.setManager(&manager);
        banner.prepare();
        for (int i = 0; i < 400 && banner.getState() != FeaturedImage::Shown; ++i) {
            double ms = 50;
            banner.update(ms);
        }
        ASSERT_EQ(banner.getState(), FeaturedImage::Shown);
        device.opened.clear();
        FeaturedClickLog clicks;
        const ofPoint inside(20, 20);
        ASSERT_TRUE(banner.touchDown(inside));
        banner.touchUp(inside);
        EXPECT_EQ(clicks.ids, std::vector<std::string>{id});
        EXPECT_EQ(device.opened, c.opened ? std::vector<std::string>{c.url} : std::vector<std::string>{});
        banner.unload();
    }
}

TEST_F(FeaturedImageTest, ATapWhileWaitingEndsTheNextShownStateAtOnce) {
    // One full round, 15400 ms, ends in the wait before the next banner.
    frames(2100 + 1050 + 3050 + 1050 + 7050 + 1100);
    ASSERT_EQ(widget.getState(), FeaturedImage::Waiting);
    tap();  // the hidden banner still answers the tap
    frames(2100);
    ASSERT_EQ(widget.getState(), FeaturedImage::SlidingIn);
    frames(1050);
    // The slide is over and the next single frame already starts the slide out, where an untapped
    // banner would stand for about 3 s.
    frames(50);
    EXPECT_EQ(widget.getState(), FeaturedImage::SlidingOut);
}

TEST_F(FeaturedImageTest, EveryBannerRestingKeepsTheWidgetLoading) {
    for (const char* id : {"one", "two"}) {
        ASSERT_TRUE(framesUntil(FeaturedImage::Shown)) << id;
        EXPECT_EQ(widget.getBanner().id, id);
        tap();
        // Waiting separates the rounds; without it the next search for Shown could be met by the
        // showing just tapped.
        ASSERT_TRUE(framesUntil(FeaturedImage::Waiting)) << id;
    }
    frames(2100 + 500);
    EXPECT_EQ(widget.getState(), FeaturedImage::Loading);
    // Both taps were stamped with the same unmoved clock, so one step of a day and a second ends
    // both rests; frame time alone would not.
    featuredImageNow += 86401;
    frames(100);
    EXPECT_EQ(widget.getState(), FeaturedImage::SlidingIn);
}

TEST_F(FeaturedImageTest, AMissingPictureMarksTheBannerAndTheNextIsShown) {
    ASSERT_TRUE(manager.parse("<banner id=\"gone\" image=\"featured/no_such_picture.png\"/>"
                              "<banner id=\"one\" image=\"featured/banner_1.png\"/>",
                              false));
    // The list is parsed after the widget was prepared, yet it counts, since the banner is chosen
    // when the wait is over. The missing picture costs that turn: the flag is set by 2100 ms and
    // the next frame takes the following banner.
    frames(2100);
    EXPECT_TRUE(manager.banners().at("gone").imageMissing);
    frames(50);
    EXPECT_EQ(widget.getBanner().id, "one");
    EXPECT_EQ(widget.getState(), FeaturedImage::SlidingIn);
}

TEST_F(FeaturedImageTest, AtFactorTwoThePlainFileStandsInAtTheLogicalSizeOfItsTwin) {
    ScreenScale& screen = ScreenScale::instance();
    const float savedFactor = screen.baseFactor;
    screen.baseFactor = 2.0f;
    // The manager keeps a factor of its own, set apart from the screen's; it decides the "@2x"
    // name in the banner it hands out.
    manager.setBaseFactor(2.0f);
    // only the plain file arrived (the "@2x" address was refused)
    const std::string address = "https://pictures.example.org/banners/wide.png";
    const std::string plain = localPathForUrl(address);
    std::filesystem::create_directories(std::filesystem::path(plain).parent_path());
    std::filesystem::copy_file(std::string(QZ_SOURCE_DIR) + "/data/resolution/1366x768/featured/banner_1.png", plain);
    ASSERT_TRUE(manager.parse("<banner id=\"w\" image=\"" + address + "\"/>", false));
    widget.prepare();
    frames(2100);
    EXPECT_EQ(widget.getState(), FeaturedImage::SlidingIn);
    EXPECT_EQ(widget.getBanner().image, scaledImageName(plain, 2.0f)) << "the \"@2x\" file is asked first";
    ASSERT_NE(widget.getImageChild()->getImage(), nullptr);
    // Were the file taken for an "@2x" one, its 360 by 90 pixels would come out as 180 by 45.
    EXPECT_FLOAT_EQ(widget.getImageChild()->getBounds().width, 360.0f) << "the picture is 360 pixels wide";
    EXPECT_FLOAT_EQ(widget.getBounds().height, 90.0f);
    widget.unload();
    screen.baseFactor = savedFactor;
}

}  // namespace
