// The image cache: shared pictures with use counts, purging, remembered failures, resolution
// fallback, pre-reduced files, oversize shrinking, preloading.
// No GL context here: loads keep their pixels (status 3) and count as loaded.
#include "ImageFixtures.h"
#include "ImageManagerFixture.h"

namespace imagemanagertest {

class ImageManager : public ImageManagerFixture {};

TEST_F(ImageManager, AcquiresShareOneObjectAndReleasedPicturesStayUntilPurge) {
    writePng(dir, normal("a.png"), 8, 4);

    ScalingImage* first = manager.getImage("a.png");
    ScalingImage* second = manager.getImage("a.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(useCount("a.png"), 2u);
    EXPECT_EQ(loader->decodes, 1);

    manager.releaseImage("a.png");
    manager.releaseImage("a.png");
    manager.releaseImage("a.png");  // below zero: nothing happens
    EXPECT_EQ(state("a.png", 0), Ready);
    EXPECT_EQ(useCount("a.png"), 0u);

    // still cached: the same picture comes back without touching the file
    EXPECT_EQ(manager.getImage("a.png"), first);
    EXPECT_EQ(loader->decodes, 1);
    EXPECT_FALSE(manager.purgeUnused());  // in use
    manager.releaseImage("a.png");

    EXPECT_TRUE(manager.purgeUnused());
    EXPECT_EQ(state("a.png", 0), 0);
    ScalingImage* again = manager.getImage("a.png");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(loader->decodes, 2);
    manager.releaseImage("a.png");
}

TEST_F(ImageManager, MissingPictureIsRememberedAsFailedAndNeverPurged) {
    EXPECT_EQ(manager.getImage("nothing.png"), nullptr);
    EXPECT_EQ(state("nothing.png", 0), Failed);
    EXPECT_EQ(state("nothing.png", 1), Failed);
    const int tries = loader->calls;
    EXPECT_GT(tries, 0);

    EXPECT_FALSE(manager.purgeUnused());
    EXPECT_EQ(state("nothing.png", 0), Failed);
    // a later acquire answers from the cache; the file appearing now changes nothing
    writePng(dir, normal("nothing.png"), 2, 2);
    EXPECT_EQ(manager.getImage("nothing.png"), nullptr);
    EXPECT_EQ(loader->calls, tries);
    manager.releaseImage("nothing.png");  // no effect on failures
    EXPECT_EQ(state("nothing.png", 1), Failed);
}

TEST_F(ImageManager, FallbackToAnotherResolutionGivesItsUpscale) {
    writePng(dir, half("only_half.png"), 6, 3);

    ScalingImage* image = manager.getImage("only_half.png");
    ASSERT_NE(image, nullptr);
    EXPECT_FLOAT_EQ(image->scale, 2.0f);
    EXPECT_FLOAT_EQ(image->getWidth(), 12.0f);
    EXPECT_EQ(state("only_half.png", 0), Failed);
    EXPECT_EQ(state("only_half.png", 1), Ready);

    // the release skips the failed variant and reaches the one that holds the picture
    manager.releaseImage("only_half.png");
    EXPECT_EQ(useCount("only_half.png", 1), 0u);
    EXPECT_TRUE(manager.purgeUnused());
}

TEST_F(ImageManager, PreReducedFilesGiveTheirFileFactor) {
    struct Case {
        const char* file;
        float factor;
    } cases[] = {{"icon.png_2", 2.0f}, {"icon.png_4", 4.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir folder;
        ::ImageManager local([&](const std::string& name, int) { return folder.file(name); });
        local.setVariant(0, {"", 1.0f});
        writePng(folder, c.file, 10, 5);

        ScalingImage* image = local.getImage("icon.png");
        ASSERT_NE(image, nullptr);
        EXPECT_FLOAT_EQ(image->fileFactor, c.factor);
        EXPECT_FLOAT_EQ(image->scale, c.factor);
        // shown at its nominal size
        EXPECT_FLOAT_EQ(image->getWidth(), 10.0f * c.factor);
        local.releaseImage("icon.png");
    }
}

TEST_F(ImageManager, OversizePictureIsReloadedReducedAndItsFactorRemembered) {
    struct Case {
        int w, h, maxSize;
        float factor;
        int shrunkW, shrunkH;
    } cases[] = {{400, 100, 200, 2.0f, 200, 50}, {100, 300, 200, 1.5f, 67, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        const std::string name = "big" + std::to_string(c.w) + ".png";
        writePng(dir, normal(name), c.w, c.h);
        manager.setMaxTextureSize(c.maxSize);

        ScalingImage* image = manager.getImage(name);
        ASSERT_NE(image, nullptr);
        EXPECT_FLOAT_EQ(image->shrinkFactor, c.factor);
        EXPECT_EQ(image->getPixelsRecord().width, c.shrunkW);
        EXPECT_EQ(image->getPixelsRecord().height, c.shrunkH);
        EXPECT_FLOAT_EQ(image->scale, c.factor);
        float stored = 0;
        ASSERT_TRUE(manager.getShrinkFactor(name, &stored));
        EXPECT_FLOAT_EQ(stored, c.factor);
        manager.releaseImage(name);
    }
}

TEST_F(ImageManager, ShrinkFactorTwoPrefersTheHalfResolutionFolder) {
    writePng(dir, normal("bg.png"), 40, 20);
    writePng(dir, half("bg.png"), 20, 10);
    manager.setShrinkFactor("bg.png", 2.0f);
    manager.setShrinkFactor("bg.png", 3.0f);  // the first factor stays

    ScalingImage* image = manager.getImage("bg.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getPixelsRecord().width, 20);
    EXPECT_FLOAT_EQ(image->shrinkFactor, 1.0f);
    EXPECT_FLOAT_EQ(image->fileFactor, 2.0f);
    EXPECT_FLOAT_EQ(image->getWidth(), 40.0f);
    manager.releaseImage("bg.png");
}

TEST_F(ImageManager, PreloadedPictureIsAcquiredWithoutDecodingAgain) {
    writePng(dir, normal("pre.png"), 16, 16);

    EXPECT_TRUE(manager.loadImage("pre.png", false, false, 0));
    ScalingImage* preloaded = nullptr;
    ImageState s = Loading;
    uint32_t count = 9;
    ASSERT_TRUE(manager.findEntry("pre.png", false, 0, &s, &count, &preloaded));
    EXPECT_EQ(s, PixelsReady);
    EXPECT_EQ(count, 0u);
    EXPECT_FLOAT_EQ(preloaded->scale, 1.0f);
    // a second request finds the entry and loads nothing
    EXPECT_FALSE(manager.loadImage("pre.png", false, false, 0));

    ScalingImage* image = manager.getImage("pre.png");
    EXPECT_EQ(image, preloaded);
    EXPECT_EQ(state("pre.png", 0), Ready);
    EXPECT_EQ(useCount("pre.png"), 1u);
    EXPECT_EQ(loader->decodes, 1);

    // a preload that finds a published picture leaves it alone: the main thread may be
    // drawing or purging it
    image->scale = 5.0f;
    EXPECT_FALSE(manager.loadImage("pre.png", false, false, 0));
    EXPECT_FLOAT_EQ(image->scale, 5.0f);
    manager.releaseImage("pre.png");
}

TEST_F(ImageManager, PreloadedPictureNobodyAcquiresGoesWithTheNextPurge) {
    writePng(dir, normal("unused.png"), 4, 4);
    ASSERT_TRUE(manager.loadImage("unused.png", false, false, 0));
    EXPECT_TRUE(manager.purgeUnused());
    EXPECT_EQ(state("unused.png", 0), 0);
}

TEST_F(ImageManager, PreloadFallsBackLikeAnAcquire) {
    writePng(dir, half("far.png"), 4, 2);
    EXPECT_TRUE(manager.loadImage("far.png", false, false, 0));
    EXPECT_EQ(state("far.png", 0), Failed);
    EXPECT_EQ(state("far.png", 1), PixelsReady);

    ScalingImage* image = manager.getImage("far.png");
    ASSERT_NE(image, nullptr);
    EXPECT_FLOAT_EQ(image->scale, 2.0f);
    EXPECT_EQ(loader->decodes, 2);  // the failed look in variant 0, then the picture
    manager.releaseImage("far.png");
}

TEST_F(ImageManager, RawPathsUseTheirOwnKeyOnlyAndAreNeverPreloaded) {
    const std::string raw = dir.file("elsewhere/missing.png");
    EXPECT_EQ(manager.getImage(raw, false, true), nullptr);
    EXPECT_EQ(state("missing.png", 0), 0);
    ImageState s = Loading;
    ASSERT_TRUE(manager.findEntry(raw, true, 0, &s, nullptr));
    EXPECT_EQ(s, Failed);

    EXPECT_FALSE(manager.loadImage(raw, false, true, 0));
    EXPECT_EQ(loader->decodes, 0);
}

TEST_F(ImageManager, OutOfTextureMemoryPurgesUnusedPicturesAndTriesAgain) {
    writePng(dir, normal("old.png"), 4, 4);
    writePng(dir, normal("new.png"), 4, 4);
    ASSERT_NE(manager.getImage("old.png"), nullptr);
    manager.releaseImage("old.png");

    loader->failTextureOnce(dir.file(normal("new.png")));
    ASSERT_NE(manager.getImage("new.png"), nullptr);
    EXPECT_EQ(state("old.png", 0), 0);  // purged to make room
    EXPECT_EQ(state("new.png", 0), Ready);
    manager.releaseImage("new.png");
}

TEST_F(ImageManager, PurgeDuringTextureOfPreloadedPictureKeepsThatPicture) {
    writePng(dir, normal("old.png"), 4, 4);
    writePng(dir, normal("pre.png"), 4, 4);
    ASSERT_NE(manager.getImage("old.png"), nullptr);
    manager.releaseImage("old.png");
    ASSERT_TRUE(manager.loadImage("pre.png", false, false, 0));

    // the first texture attempt runs out of memory; the purge it starts must not delete the
    // unused preloaded picture that is being finished
    loader->failTextureOnce(dir.file(normal("pre.png")));
    ScalingImage* image = manager.getImage("pre.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(state("old.png", 0), 0);
    EXPECT_EQ(state("pre.png", 0), Ready);
    EXPECT_EQ(useCount("pre.png"), 1u);
    EXPECT_EQ(image->getPixelsRecord().width, 4);
    manager.releaseImage("pre.png");
}

TEST_F(ImageManager, EmptyVariantTableGivesScaleZero) {
    TempDir folder;
    writePng(folder, "p.png", 2, 2);
    ::ImageManager local([&](const std::string& name, int) { return folder.file(name); });
    ScalingImage* image = local.getImage("p.png");
    ASSERT_NE(image, nullptr);
    EXPECT_FLOAT_EQ(image->scale, 0.0f);
    EXPECT_EQ(local.getVariantCount(), 1);
    local.releaseImage("p.png");
}

// The size in the header decides the reduction against the texture limit: the oversized
// picture is decoded once, already reduced; a picture beyond the size cap is refused
// without a decode of its pixels.
TEST_F(ImageManager, OversizePictureIsDecodedOnceAndHostileHeadersFailAtOnce) {
    writePng(dir, normal("wide.png"), 400, 100);
    manager.setMaxTextureSize(200);
    const int before = loader->decodes;
    ScalingImage* image = manager.getImage("wide.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(loader->decodes - before, 1);
    EXPECT_EQ(image->getPixelsRecord().width, 200);
    EXPECT_FLOAT_EQ(image->shrinkFactor, 2.0f);
    manager.releaseImage("wide.png");

    dir.write(normal("claims.png"), imagefixtures::pngDeclaring(8192, 8192));
    dir.write(normal("claims.bmp"), imagefixtures::bmpDeclaring(4096, 16384));
    testing::internal::CaptureStdout();
    EXPECT_EQ(manager.getImage("claims.png"), nullptr);
    EXPECT_EQ(manager.getImage("claims.bmp"), nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("image too large (8192x8192)"), std::string::npos) << log;
    EXPECT_NE(log.find("image too large (4096x16384)"), std::string::npos) << log;
}

}  // namespace imagemanagertest
