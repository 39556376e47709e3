// The image cache against a real GL context: the maximum texture size comes from GL, and
// a picture decoded on the loader thread gets its texture on the main thread when acquired.
#include <GL/glew.h>

#include "GlTestWindow.h"
#include "ImageManagerFixture.h"
#include "graphics/ofGraphics.h"
#include "graphics/ofTexture.h"

namespace imagemanagertest {

class ImageManagerDisplay : public ImageManagerFixture {
protected:
    static void SetUpTestSuite() { gltest::openWindow("ImageManagerDisplayTest", 320, 240); }
};

TEST_F(ImageManagerDisplay, MaximumTextureSizeComesFromGl) {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    ASSERT_GT(size, 0);
    ::ImageManager local;
    EXPECT_EQ(local.getMaxTextureSize(), size);
}

TEST_F(ImageManagerDisplay, PreloadedPictureGetsItsTextureWhenAcquired) {
    writePng(dir, normal("pre.png"), 24, 12);
    loader->holdPathsWith("pre");
    manager.getLoaderThread()->enqueue("pre.png");
    ASSERT_EQ(loader->waitForPreloads(1).size(), 1u);
    loader->openGate();

    ScalingImage* image = manager.getImage("pre.png");
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->getTextureReference().hasValidTexture());
    EXPECT_EQ(image->getTextureReference().getWidth(), 24.0f);
    // the pixels go once the texture holds them
    EXPECT_FALSE(image->getPixelsRecord().bAllocated);
    EXPECT_EQ(loader->decodes, 1);
    EXPECT_EQ(useCount("pre.png"), 1u);
    manager.releaseImage("pre.png");
}

TEST_F(ImageManagerDisplay, AcquireMakesTheTextureAndKeepsPixelsOnlyWhenAsked) {
    writePng(dir, normal("a.png"), 16, 8);
    writePng(dir, normal("b.png"), 16, 8);
    ScalingImage* plain = manager.getImage("a.png");
    ScalingImage* kept = manager.getImage("b.png", true);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(plain->getTextureReference().hasValidTexture());
    EXPECT_TRUE(kept->getTextureReference().hasValidTexture());
    EXPECT_FALSE(plain->getPixelsRecord().bAllocated);
    EXPECT_TRUE(kept->getPixelsRecord().bAllocated);
    manager.releaseImage("a.png");
    manager.releaseImage("b.png");
    EXPECT_TRUE(manager.purgeUnused());
}

}  // namespace imagemanagertest
