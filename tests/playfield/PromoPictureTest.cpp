// A banner's campaign picture goes back to the image cache exactly once, whatever ends the
// show (a release, the next campaign's picture, the banner's end), and a campaign's link is
// opened only when it is a web address.
#include "playfield/PromoPicture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DemoImages.h"
#include "app/Device.h"
#include "gui/JImage.h"
#include "platform/linux/Launcher.h"
#include "desktop/SteamDevice.h"

namespace {

std::string promoPictureFile(const char* name) {
    return std::string(QZ_SOURCE_DIR) + "/data/resolution/1366x768/interface/landscape/" + name;
}

// Campaign pictures come by their full paths: decoded without a drawing context.
class PromoPicturePixelsLoader : public PixelsOnlyImageLoader {
public:
    int loadRaw(ScalingImage& image, const std::string& path, bool) override { return loadPixels(image, path); }
};

class PromoPictureTest : public ::testing::Test {
protected:
    void SetUp() override { world.images->setFileLoader(new PromoPicturePixelsLoader()); }
    // The use count of a picture taken by its full path; -1 when it was never taken.
    int uses(const std::string& path) {
        ImageState state = Loading;
        uint32_t count = 0;
        if (!world.images->findEntry(path, true, 0, &state, &count)) return -1;
        return static_cast<int>(count);
    }

    DemoImages world;
    JImage image;
    const std::string first = promoPictureFile("search.png");
    const std::string second = promoPictureFile("empty_cell.png");
};

TEST_F(PromoPictureTest, EachTakenPictureIsGivenBackOnce) {
    struct Case {
        const char* ending;
        int firstAfter;
        int secondAfter;
    };
    const Case cases[] = {
        {"released", 0, -1},
        {"released twice", 0, -1},
        {"replaced by the next campaign's", 0, 1},
        {"the holder ends", 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        const std::string ending = c.ending;
        {
            PromoPicture picture;
            float width = 0;
            float height = 0;
            ASSERT_TRUE(picture.show(&image, first, &width, &height));
            EXPECT_TRUE(picture.held());
            EXPECT_GT(width, 0);
            EXPECT_GT(height, 0);
            EXPECT_NE(image.getImage(), nullptr);
            EXPECT_EQ(uses(first), 1);
            if (ending == "released" || ending == "released twice") {
                picture.release(&image);
                if (ending == "released twice") picture.release(&image);
                EXPECT_EQ(image.getImage(), nullptr);
                EXPECT_FALSE(picture.held());
            } else if (ending == "replaced by the next campaign's") {
                ASSERT_TRUE(picture.show(&image, second));
                EXPECT_EQ(picture.path(), second);
            }
            EXPECT_EQ(uses(first), c.firstAfter);
            EXPECT_EQ(uses(second), c.secondAfter);
            if (ending != "the holder ends") picture.release(&image);
        }
        EXPECT_EQ(uses(first), 0);
        EXPECT_LE(uses(second), 0);
        // the holder's end leaves the widget alone (in a banner it goes with it)
        image.setImage(nullptr);
        world.images->purgeUnused();
    }
}

TEST_F(PromoPictureTest, NothingIsHeldWithoutAPictureOrAWidgetToShowItIn) {
    PromoPicture picture;
    ASSERT_TRUE(picture.show(&image, first));
    // a campaign without its file: the earlier picture still goes back
    EXPECT_FALSE(picture.show(&image, promoPictureFile("no_such_banner.png")));
    EXPECT_FALSE(picture.held());
    EXPECT_EQ(uses(first), 0);
    EXPECT_FALSE(picture.show(nullptr, first));
    EXPECT_FALSE(picture.show(&image, ""));
    EXPECT_FALSE(picture.held());
    EXPECT_LE(uses(first), 0);
}

TEST(PromoLinkTest, OnlyWebAddressesAreOpened) {
    SteamDevice device;
    RecordingLauncher launcher;
    device.setLauncher(&launcher);
    Device::setInstance(&device);
    const struct {
        const char* link;
        bool opened;
    } cases[] = {
        {"https://games.test/1", true},
        {"HTTP://games.test/2", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"games.test/3", false},
        {"", false},
    };
    std::size_t expected = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        openPromoLink(c.link, "a test banner");
        if (c.opened) ++expected;
        ASSERT_EQ(launcher.addresses().size(), expected);
        if (c.opened) EXPECT_EQ(launcher.addresses().back(), c.link);
    }
    Device::setInstance(nullptr);
    device.setLauncher(nullptr);
}

}  // namespace
