// Logical sizes of scaled pictures, loading with the shrink factor, byte sizes.
#include "graphics/ScalingImage.h"

#include <gtest/gtest.h>

#include "ImageFixtures.h"
#include "TempDir.h"
#include "graphics/ScreenScale.h"

using namespace imagefixtures;

namespace {

class ScalingImageTest : public ::testing::Test {
protected:
    // Replaces the whole shared record, since a base factor of 2 left behind would halve the sizes
    // seen by later tests.
    void TearDown() override { ScreenScale::instance() = ScreenScale(); }
};

}  // namespace

TEST_F(ScalingImageTest, LogicalSizeIsPixelSizeTimesScaleOverBaseFactor) {
    const std::vector<char> png = encode(solidBitmap(200, 60, 24, {9, 9, 9, 255}));
    ScreenScale::instance().baseFactor = 2;
    ScalingImage img;
    img.setUseTexture(false);
    ASSERT_EQ(img.loadImageFromMemory("m", png), OF_IMAGE_LOADED);
    // 200 pixels * scale 1 / base 2 = 100; with scale 1.5 the same pixels give 150.
    EXPECT_FLOAT_EQ(img.getWidth(), 100);
    EXPECT_FLOAT_EQ(img.getHeight(), 30);
    img.scale = 1.5f;
    EXPECT_FLOAT_EQ(img.getWidth(), 150);
    // The byte size follows the stored pixels and ignores scale: 200 * 60 * 3 = 36000.
    EXPECT_EQ(ScalingImage::imageByteSize(img), 200u * 60u * 3u);
}

TEST_F(ScalingImageTest, LoadsWithItsShrinkFactorAlsoOnReload) {
    TempDir dir;
    ASSERT_TRUE(savePng(solidBitmap(101, 50, 32, {1, 2, 3, 200}), dir.file("p.png")));
    ScalingImage img;
    img.setUseTexture(false);
    img.shrinkFactor = 2;
    // The path has no extension, yet the load has to find p.png.
    ASSERT_EQ(img.loadImage(dir.file("p")), OF_IMAGE_LOADED);
    // Reduced sizes round up: 101 / 2 = 50.5 gives 51.
    EXPECT_EQ(img.getPixelsRecord().width, 51);
    EXPECT_EQ(img.getPixelsRecord().height, 25);
    img.shrinkFactor = 4;
    ASSERT_EQ(img.reload(), OF_IMAGE_LOADED);
    // The reload starts from the file again: 101 / 4 = 25.25 gives 26, whereas reducing the
    // earlier 51 pixels would give only 13.
    EXPECT_EQ(img.getPixelsRecord().width, 26);
    EXPECT_EQ(img.getPixelsRecord().height, 13);
    EXPECT_EQ(ScalingImage::imageByteSize(img), 26u * 13u * 4u);

    const std::vector<char> png = encode(solidBitmap(101, 50, 24, {1, 2, 3, 255}));
    ScalingImage mem;
    mem.setUseTexture(false);
    mem.shrinkFactor = 2;
    ASSERT_EQ(mem.loadImageFromMemory("m", png), OF_IMAGE_LOADED);
    EXPECT_EQ(mem.getPixelsRecord().width, 51);
}
