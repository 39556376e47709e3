// The OpenGL vertex buffer's batching without a drawing context: the GL draw is replaced by a
// recorder, so the tests see exactly which vertices each draw call would get.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/ofBaseTypes.h"
#include "graphics/ofTexture.h"
#include "desktop/OGLVertexBuffer.h"
#include "desktop/WinDevice.h"

namespace {

// Pieces are added to a vertex buffer whose drawing step is overridden to keep a copy of each
// batch, and the tests compare those batches and the vertices still waiting with what was added. A
// batch goes out when the next piece has no room, when its picture or key differs, or on an
// explicit flush. Pictures are only records of sizes and texture fractions, enough for the
// conversion of texture points. The last test goes through the desktop device instead and uses the
// real drawing step.
struct Draw {
    std::vector<BufferVertex> vertices;
    ofBaseHasTexture* picture;
};

class RecordingGLBuffer : public OGLVertexBuffer {
public:
    using OGLVertexBuffer::OGLVertexBuffer;
    std::vector<Draw> draws;

protected:
    // The vertices are copied because the pointer leads into storage that later pieces overwrite.
    void drawBatch(const BufferVertex* first, uint32_t count, ofBaseHasTexture* picture) override {
        draws.push_back(Draw{std::vector<BufferVertex>(first, first + count), picture});
    }
};

// A picture of 100 x 50 pixels in a 128 x 64 texture, as the texture record says; no GL
// texture is made.
class FakePicture : public ofBaseHasTexture {
public:
    // The fractions say how much of the texture the picture fills: 100 / 128 and 50 / 64, both
    // 0.78125. The target decides whether texture points are converted to fractions at all.
    explicit FakePicture(GLenum target = GL_TEXTURE_2D) {
        ofTextureData& data = texture.getTextureData();
        data.bAllocated = true;
        data.textureTarget = target;
        data.width = 100;
        data.height = 50;
        data.tex_t = 100.0f / 128;
        data.tex_u = 50.0f / 64;
    }
    ~FakePicture() override { texture.forgetTexture(); }
    ofTexture& getTextureReference() override { return texture; }
    void setUseTexture(bool) override {}
    ofTexture texture;
};

// The corner number is built into x, so a stored vertex shows which corner of which quad it came
// from: x = 12 is corner 2 of the quad with base 10.
BufferQuad quad(float base, ofBaseHasTexture* picture = nullptr, uintptr_t key = 0) {
    BufferQuad q;
    for (int i = 0; i < 4; ++i) {
        q.vertices[i].x = base + static_cast<float>(i);
        q.vertices[i].u = static_cast<float>(i) * 10;
    }
    q.image = picture;
    q.batchKey = key;
    return q;
}

BufferTriangle triangle(ofBaseHasTexture* picture = nullptr, uintptr_t key = 0) {
    BufferTriangle t;
    t.image = picture;
    t.batchKey = key;
    return t;
}

TEST(OGLVertexBuffer, StoresAQuadAsTwoTrianglesInCornerOrder) {
    RecordingGLBuffer buffer(12);
    buffer.addQuad(quad(0));
    EXPECT_EQ(buffer.waiting(), 6u);
    // The triangles are 0, 1, 3 and 3, 2, 1, sharing the edge between corners 1 and 3.
    const float want[6] = {0, 1, 3, 3, 2, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(buffer.store()[i].x, want[i]) << i;
}

TEST(OGLVertexBuffer, FlushesWhenFullAndWhenThePictureOrKeyChanges) {
    FakePicture a, b;
    RecordingGLBuffer buffer(12);
    buffer.addQuad(quad(0, &a));
    buffer.addQuad(quad(10, &a));
    EXPECT_TRUE(buffer.draws.empty()) << "two quads fill the buffer without drawing";
    buffer.addQuad(quad(20, &a));
    ASSERT_EQ(buffer.draws.size(), 1u) << "the third quad first draws the twelve waiting";
    EXPECT_EQ(buffer.draws[0].vertices.size(), 12u);
    EXPECT_EQ(buffer.draws[0].picture, &a);
    // Index 6 is the first corner of the second quad, so the batch keeps the order of adding.
    EXPECT_EQ(buffer.draws[0].vertices[6].x, 10);

    buffer.addTriangle(triangle(&b));
    ASSERT_EQ(buffer.draws.size(), 2u) << "another picture draws the waiting pieces with the old one";
    EXPECT_EQ(buffer.draws[1].picture, &a);
    EXPECT_EQ(buffer.draws[1].vertices.size(), 6u);

    buffer.addTriangle(triangle(&b, 7));
    ASSERT_EQ(buffer.draws.size(), 3u) << "another batch key";
    // The batch drawn is the triangle with key 0; the one with key 7 that caused the draw is now
    // waiting.
    EXPECT_EQ(buffer.draws[2].picture, &b);

    buffer.flush();
    buffer.flush();  // nothing waits: no draw
    ASSERT_EQ(buffer.draws.size(), 4u);
    EXPECT_EQ(buffer.draws[3].vertices.size(), 3u);
    // the picture survives a flush: the same picture again does not draw
    buffer.addTriangle(triangle(&b, 7));
    EXPECT_EQ(buffer.draws.size(), 4u);
    // The figure is static and so shared by all buffers in the process, and other tests may have
    // raised it; only a lower bound holds.
    EXPECT_GE(OGLVertexBuffer::largestFlush(), 12u);
}

TEST(OGLVertexBuffer, ConvertsTexturePointsFromPicturePixels) {
    FakePicture picture;
    FakePicture rectangle(GL_TEXTURE_RECTANGLE_ARB);
    RecordingGLBuffer buffer(12);
    BufferTriangle t = triangle(&picture);
    t.vertices[1].u = 100;
    t.vertices[1].v = 25;
    buffer.addTriangle(t);
    // A point in picture pixels is divided by the picture's size and multiplied by its fraction: u
    // = 100 / 100 * 0.78125, and v = 25 / 50 * 0.78125 = 0.390625.
    EXPECT_FLOAT_EQ(buffer.store()[1].u, 100.0f / 128);
    EXPECT_FLOAT_EQ(buffer.store()[1].v, 25.0f / 64);
    t.image = &rectangle;
    // The new picture flushes the waiting triangle, so this one is stored from index 0 again and
    // index 1 is the vertex to look at. The same t can be reused because conversion changes the
    // stored vertices, not the caller's.
    buffer.addTriangle(t);
    EXPECT_FLOAT_EQ(buffer.store()[1].u, 100) << "rectangle textures take pixels";
    t.image = nullptr;
    buffer.addTriangle(t);
    EXPECT_FLOAT_EQ(buffer.store()[1].u, 100) << "untextured pieces keep their points";
}

TEST(OGLVertexBuffer, RefusesAPieceLargerThanTheWholeBuffer) {
    // Even a triangle needs three places, so nothing can be stored here.
    RecordingGLBuffer small(2);
    small.addTriangle(triangle());
    small.addQuad(quad(0));
    EXPECT_EQ(small.waiting(), 0u);
    small.flush();
    EXPECT_TRUE(small.draws.empty());

    RecordingGLBuffer five(5);
    five.addTriangle(triangle());
    // The size is compared with the whole capacity before any flush, so a refused piece doesn't
    // force out a batch.
    five.addQuad(quad(0));  // does not fit even when empty: the waiting triangle stays
    EXPECT_EQ(five.waiting(), 3u);
    EXPECT_TRUE(five.draws.empty());
    five.addTriangle(triangle());  // 6 > 5: draws the first, keeps the second
    EXPECT_EQ(five.draws.size(), 1u);
    EXPECT_EQ(five.waiting(), 3u);
}

TEST(OGLVertexBuffer, TheDesktopDeviceMakesOne) {
    WinDevice device;
    // 361 is not a multiple of three, and the capacity is still kept exactly as asked.
    VertexBuffer* buffer = device.createVertexBuffer(361);
    ASSERT_NE(buffer, nullptr);
    OGLVertexBuffer* gl = dynamic_cast<OGLVertexBuffer*>(buffer);
    ASSERT_NE(gl, nullptr);
    EXPECT_EQ(gl->capacity(), 361u);
    gl->addTriangle(triangle());
    gl->flush();  // no GL context here: the draw is skipped, the buffer still empties
    EXPECT_EQ(gl->waiting(), 0u);
    // The caller owns the buffer the device made and deletes it through the base type.
    delete buffer;
}

}  // namespace
