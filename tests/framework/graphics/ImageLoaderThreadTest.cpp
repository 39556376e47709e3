// The loader thread: newest request first, and an acquire that waits for its decode.
#include "ImageManagerFixture.h"

namespace imagemanagertest {

// This fixture has the same name as the loader class and hides it inside the namespace, so the
// test below must write ::ImageLoaderThread.
class ImageLoaderThread : public ImageManagerFixture {};

TEST_F(ImageLoaderThread, LoaderThreadServesNewestRequestFirst) {
    for (const char* name : {"first.png", "a.png", "b.png", "c.png"}) writePng(dir, normal(name), 2, 2);
    ::ImageLoaderThread* thread = manager.getLoaderThread();
    // Set before the first enqueue, so the loader is sure to stop on that picture.
    loader->holdPathsWith("first");

    thread->enqueue("first.png");
    // Without this wait the loader might still be idle when the others are queued, and first.png
    // would no longer be served first.
    ASSERT_EQ(loader->waitForPreloads(1).size(), 1u);
    thread->enqueue("a.png");
    thread->enqueue("b.png");
    thread->enqueue("c.png");
    loader->openGate();

    const std::vector<std::string> order = loader->waitForPreloads(4);
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], dir.file(normal("first.png")));
    EXPECT_EQ(order[1], dir.file(normal("c.png")));
    EXPECT_EQ(order[2], dir.file(normal("b.png")));
    EXPECT_EQ(order[3], dir.file(normal("a.png")));
}

TEST_F(ImageLoaderThread, AcquireWaitsForThePictureTheLoaderIsDecoding) {
    writePng(dir, normal("slow.png"), 32, 32);
    loader->holdPathsWith("slow");
    manager.getLoaderThread()->enqueue("slow.png");
    ASSERT_EQ(loader->waitForPreloads(1).size(), 1u);
    EXPECT_EQ(state("slow.png", 0), Loading);

    loader->openGate();
    // The gate must be open by now, since this call waits for the decode.
    ScalingImage* image = manager.getImage("slow.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(useCount("slow.png"), 1u);
    // One decode in total: the acquire used the loader's result.
    EXPECT_EQ(loader->decodes, 1);
    EXPECT_EQ(image->getPixelsRecord().width, 32);
    manager.releaseImage("slow.png");
}
}  // namespace imagemanagertest
