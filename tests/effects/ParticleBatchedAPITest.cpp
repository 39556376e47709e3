// The batched particle drawing: colour packing, quads grouped by picture and drawn in chunks
// with none dropped, quad corners (turned, scaled by the base factor), source rectangles,
// immediate rectangles, the shared instance and picture uses.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ParticleTestSupport.h"
#include "graphics/ScreenScale.h"

namespace {

// Draws through an API that records its calls, so tests can look at quads while they are pending
// and at draws once they are flushed. The resources are declared before the API and so outlive it.
class ParticleBatchedAPITest : public ::testing::Test {
protected:
    void SetUp() override {
        res.writePicture("wide.png", 32, 16, std::vector<uint8_t>(32 * 16 * 4, 255));
        res.writePicture("other.png", 8, 8, std::vector<uint8_t>(8 * 8 * 4, 255));
    }
    std::unique_ptr<ParticleSystemAPI::Image> image(const std::string& name) {
        return std::unique_ptr<ParticleSystemAPI::Image>(api.loadImage(name, false));
    }
    // corners of the single pending quad of image
    const ParticleQuad& onlyQuad(ParticleSystemAPI::Image* img) {
        // at() throws if nothing was collected for the picture. The returned reference points into
        // the pending batch, so it must be used before the next flush() or clear().
        const auto& batch = api.pendingBatches().at(img);
        EXPECT_EQ(batch.size(), 1u);
        return batch.back();
    }
    // Corners are listed as top left, top right, bottom right, bottom left of the unturned
    // picture.
    static void expectCorners(const ParticleQuad& q, std::vector<std::pair<float, float>> want) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(q.corners[i].x, want[i].first, 1e-3) << "corner " << i;
            EXPECT_NEAR(q.corners[i].y, want[i].second, 1e-3) << "corner " << i;
            EXPECT_EQ(q.corners[i].z, 0.0f);
        }
    }

    ParticleResources res;
    RecordingParticleAPI api;
};

}  // namespace

TEST_F(ParticleBatchedAPITest, ColoursAreClampedAndRoundedBeforePacking) {
    struct Case {
        float r, g, b, a;
        uint8_t bytes[4];
    } cases[] = {
        {1, 0.5f, 0, 1, {255, 128, 0, 255}},
        {1.2f, -0.3f, 0.2f, 2, {255, 0, 51, 255}},  // clamped, no wrap to 50
        {NAN, INFINITY, -INFINITY, 0.999f, {0, 255, 0, 255}},
        {0.0019f, 0.002f, 0.5f - 1e-4f, 0, {0, 1, 127, 0}},
    };
    // Values are clamped to 0..1, multiplied by 255 and rounded: 0.5 gives 127.5, so 128, while
    // 0.0019 gives 0.48, so 0, and 0.002 gives 0.51, so 1. Without the clamp 1.2 would give 306,
    // which wraps to 50 in a byte. NaN counts as 0.
    for (const Case& c : cases) {
        api.setColor(c.r, c.g, c.b, c.a);
        const uint32_t packed = api.packedColour();
        // Red is in the lowest byte and alpha in the highest.
        for (int k = 0; k < 4; ++k) EXPECT_EQ((packed >> (8 * k)) & 0xFF, c.bytes[k]) << c.r << " byte " << k;
    }
    // rectangles are drawn at once, in the colour in force, before quads collected earlier
    auto img = image("wide.png");
    api.setColor(1, 0, 0, 1);
    api.drawImage(img.get(), 10, 10, 4, 4);
    api.setColor(0, 1, 0, 1);
    api.drawRect(1, 2, 3, 4);
    api.flush();
    // The rectangle is recorded before the draw although the picture was requested first.
    EXPECT_EQ(api.events, "RD");
    ASSERT_EQ(api.rects.size(), 1u);
    EXPECT_EQ(api.rects[0].colour, 0xFF00FF00u);
    // A quad keeps the colour that was set when it was collected: it is still red although green
    // was set before the flush.
    EXPECT_EQ(api.draws[0].colours[0], 0xFF0000FFu);
}

TEST_F(ParticleBatchedAPITest, LargeBatchesAreDrawnInChunksNoneDropped) {
    auto img = image("wide.png");
    api.keepVertices = false;
    // The counts lie at and around multiples of the chunk size of 2000, where a last partial chunk
    // could be lost or an empty one drawn.
    for (int n : {1, 1999, 2000, 2001, 2500, 4000, 4001}) {
        api.draws.clear();
        api.resetCounters();
        for (int i = 0; i < n; ++i) api.drawImage(img.get(), i % 100, i / 100, 2, 2);
        api.flush();
        int vertices = 0;
        for (const auto& d : api.draws) {
            // A quad is drawn as two triangles, which makes 6 vertices.
            EXPECT_LE(d.vertices, ParticleBatchedAPI::kMaxQuadsPerDraw * 6);
            vertices += d.vertices;
        }
        EXPECT_EQ(vertices, n * 6) << n;
        EXPECT_EQ(api.counters().quads, n);
        // Adding 1999 rounds the division up: 2000 quads take one draw, 2001 take two and 4001
        // take three.
        EXPECT_EQ(api.draws.size(), static_cast<size_t>((n + 1999) / 2000)) << n;
        EXPECT_EQ(api.pendingQuads(), 0u);
    }
}

TEST_F(ParticleBatchedAPITest, BatchesAreGroupedByPictureAndFlushedAtBlendChanges) {
    auto a = image("wide.png");
    auto b = image("other.png");
    // The pictures alternate, so drawing in call order would take six draws; grouping leaves two
    // with 3 * 6 = 18 vertices each.
    for (int i = 0; i < 3; ++i) {
        api.drawImage(a.get(), i, 0, 2, 2);
        api.drawImage(b.get(), i, 0, 2, 2);
    }
    api.setBlendMode(1);  // draws what was collected first
    ASSERT_EQ(api.draws.size(), 2u);
    // by picture address, not in call order
    ParticleSystemAPI::Image* lower = std::min(a.get(), b.get());
    EXPECT_EQ(api.draws[0].image, lower);
    EXPECT_EQ(api.draws[0].vertices, 18);
    EXPECT_EQ(api.draws[1].vertices, 18);
    EXPECT_EQ(api.blendModes, (std::vector<int>{1}));
    api.clear();
    // clear() also sets the blend mode back to 0.
    EXPECT_EQ(api.blendModes, (std::vector<int>{1, 0}));
    // clearing drops what was collected without drawing it
    api.drawImage(a.get(), 0, 0, 2, 2);
    api.clear();
    api.flush();
    EXPECT_EQ(api.draws.size(), 2u);
}

TEST_F(ParticleBatchedAPITest, QuadCornersTurnedAndScaledToDrawingUnits) {
    auto img = image("wide.png");  // 32 x 16
    // The position is the centre of the picture: 32 x 16 around (100, 50) spans x 84..116 and y
    // 42..58.
    api.drawImageRotated(img.get(), 100, 50, 0.0f, 1.0f);
    expectCorners(onlyQuad(img.get()), {{84, 42}, {116, 42}, {116, 58}, {84, 58}});
    api.clear();
    api.drawImage(img.get(), 100, 50, 32, 16);
    expectCorners(onlyQuad(img.get()), {{84, 42}, {116, 42}, {116, 58}, {84, 58}});
    api.clear();
    // a quarter turn
    api.drawImageRotated(img.get(), 100, 50, static_cast<float>(M_PI / 2), 0.5f);
    // At half scale the first corner lies at (-8, -4) from the centre; a quarter turn takes it to
    // (4, -8), so to (104, 42).
    expectCorners(onlyQuad(img.get()), {{104, 42}, {104, 58}, {96, 58}, {96, 42}});
    api.clear();

    // The screen scale is shared by the whole program, so it is copied here and put back after the
    // check.
    ScreenScale saved = ScreenScale::instance();
    ScreenScale::instance().baseFactor = 2.0f;
    // Factor 2 applies to both place and size: the centre becomes (20, 40) and the quad 8 x 12.
    api.drawImage(img.get(), 10, 20, 4, 6);
    expectCorners(onlyQuad(img.get()), {{16, 34}, {24, 34}, {24, 46}, {16, 46}});
    ScreenScale::instance() = saved;

    // the source rectangle picks the part of the picture; the rotated form sizes from it
    api.clear();
    // The right half of the 32 pixel wide picture gives u from 0.5 to 1. The size comes from the
    // 16 x 16 source, doubled to 32, so the corners lie 16 from the centre.
    api.drawImageRotated(img.get(), 0, 0, 0.0f, 2.0f, ParticleSystemAPI::Rect(16, 0, 16, 16));
    const ParticleQuad& q = onlyQuad(img.get());
    EXPECT_FLOAT_EQ(q.u0, 0.5f);
    EXPECT_FLOAT_EQ(q.u1, 1.0f);
    EXPECT_FLOAT_EQ(q.v0, 0.0f);
    EXPECT_FLOAT_EQ(q.v1, 1.0f);
    expectCorners(q, {{-16, -16}, {16, -16}, {16, 16}, {-16, 16}});
    api.flush();
    ASSERT_EQ(api.draws.size(), 1u);
    // triangles (0, 1, 3) and (3, 1, 2) with their texture coordinates
    const std::vector<float> tc = api.draws[0].texCoords;
    EXPECT_EQ(tc, (std::vector<float>{0.5f, 0, 1, 0, 0.5f, 1, 0.5f, 1, 1, 0, 1, 1}));
}

TEST_F(ParticleBatchedAPITest, MissingPicturesDrawNothing) {
    auto missing = image("nowhere.png");
    // A picture that cannot be loaded still gives an object, with size 1 x 1, so callers that work
    // with its size do not meet a zero.
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(api.isImageValid(missing.get()));
    EXPECT_EQ(missing->width(), 1);
    EXPECT_EQ(missing->height(), 1);
    ParticleSystemAPI::Image::PixelCopy copy;
    EXPECT_FALSE(missing->copyPixels(copy));
    api.drawImage(missing.get(), 0, 0, 5, 5);
    api.drawImageRotated(missing.get(), 0, 0, 1.0f, 1.0f);
    api.drawImage(nullptr, 0, 0, 5, 5);
    EXPECT_EQ(api.pendingQuads(), 0u);
}

TEST_F(ParticleBatchedAPITest, PicturesAreSharedByNameAndGivenBack) {
    // Names are brought to the form "particles/...", with a leading "data/" dropped. An absolute
    // path, or one that climbs above its folder, gives an empty name; backslashes count as
    // separators. "x/../a.png" is accepted because it ends up inside the folder.
    EXPECT_EQ(ParticleOFAPI::managerName("data/particles/a.png"), "particles/a.png");
    EXPECT_EQ(ParticleOFAPI::managerName("a.png"), "particles/a.png");
    EXPECT_EQ(ParticleOFAPI::managerName("../a.png"), "");
    EXPECT_EQ(ParticleOFAPI::managerName("x/../../a.png"), "");
    EXPECT_EQ(ParticleOFAPI::managerName("/etc/a.png"), "");
    EXPECT_EQ(ParticleOFAPI::managerName("x/../a.png"), "particles/a.png");
    EXPECT_EQ(ParticleOFAPI::managerName("fx\\..\\..\\a.png"), "");
    EXPECT_EQ(ParticleOFAPI::managerName("data/particles/../../a.png"), "");
    {
        auto first = image("wide.png");
        auto second = image("data/particles/wide.png");
        // Both spellings lead to the same managed name, so the two wrappers share one picture that
        // is counted twice.
        EXPECT_EQ(static_cast<ParticleOFAPI::OFImage*>(first.get())->image,
                  static_cast<ParticleOFAPI::OFImage*>(second.get())->image);
        EXPECT_EQ(res.useCount("wide.png"), 2);
    }
    // Each wrapper gives its use back when it is destroyed at the end of the block.
    EXPECT_EQ(res.useCount("wide.png"), 0);
}

TEST(ParticleBatchedAPIShared, OneInstanceWhileUsedThenAFreshOne) {
    // The shared instance belongs to the whole process, so the counts below hold only if nobody
    // has acquired it yet.
    ASSERT_EQ(ParticleBatchedAPI::shared(), nullptr);
    ParticleBatchedAPI* a = ParticleBatchedAPI::acquire();
    EXPECT_EQ(ParticleBatchedAPI::acquire(), a);
    EXPECT_EQ(ParticleBatchedAPI::sharedUseCount(), 2);
    // Each acquire() needs its own release(): the first one lowers the count from 2 to 1 and keeps
    // the instance, the second lets it go.
    ParticleBatchedAPI::release();
    EXPECT_EQ(ParticleBatchedAPI::shared(), a);
    ParticleBatchedAPI::release();
    EXPECT_EQ(ParticleBatchedAPI::shared(), nullptr);
    EXPECT_EQ(ParticleBatchedAPI::sharedUseCount(), 0);
    ParticleBatchedAPI::release();  // nothing held: nothing happens
    ParticleBatchedAPI* b = ParticleBatchedAPI::acquire();
    // The new instance is not compared with a, because the allocator may hand out the same address
    // again.
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(ParticleBatchedAPI::sharedUseCount(), 1);
    ParticleBatchedAPI::release();
}
