// What a texture does without a GL context: allocation answers 3 and leaves the record, and
// the helpers that need no GL.
#include "graphics/ofTexture.h"

#include <gtest/gtest.h>

#include <thread>

TEST(ofTexture, AllocationWithoutAContextReturnsThreeAndLeavesTheRecord) {
    // Precondition for the rest: with a context current, the expected refusals would not apply, so
    // the fatal assert ends the test here.
    ASSERT_FALSE(ofHasCurrentGLContext());
    ofTexture tex;
    EXPECT_EQ(tex.allocate(300, 200, GL_RGBA), OF_TEXTURE_NO_CONTEXT);
    EXPECT_EQ(tex.allocate(300, 200, GL_RGBA, false), OF_TEXTURE_NO_CONTEXT);
    EXPECT_FALSE(tex.isAllocated());
    EXPECT_FALSE(tex.hasValidTexture());
    EXPECT_EQ(tex.getWidth(), 0);
    int fromThread = -1;
    // Joining before the check guarantees the thread's write to fromThread is finished; -1 would
    // remain if nothing were assigned.
    std::thread([&] { fromThread = tex.allocate(4, 4, GL_RGB); }).join();
    EXPECT_EQ(fromThread, OF_TEXTURE_NO_CONTEXT);
}

TEST(ofTexture, UploadIntoNothingIsRefused) {
    ofTexture tex;
    const unsigned char px[4] = {1, 2, 3, 4};
    // Four bytes make one whole RGBA pixel; the refusal shows only in the unchanged record.
    tex.loadData(px, 1, 1, GL_RGBA);
    EXPECT_EQ(tex.getWidth(), 0);
    EXPECT_FALSE(tex.isAllocated());
}

TEST(ofTexture, NextPowerOfTwo) {
    // Zero gives 1, exact powers stay, and others round up: 300 exceeds 256, so 512.
    const int cases[][2] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {200, 256}, {256, 256}, {300, 512}, {1025, 2048}};
    for (const auto& c : cases) EXPECT_EQ(ofNextPow2(c[0]), c[1]) << c[0];
}

TEST(ofTexture, AnchorAndCoordinatesOfAnUnallocatedTexture) {
    ofTexture tex;
    const ofPoint p = tex.getCoordFromPoint(12, 34);
    EXPECT_EQ(p, ofPoint(12, 34));
    ofTextureData& d = tex.getTextureData();  // logs, answers the record
    EXPECT_EQ(d.textureTarget, (GLenum)GL_TEXTURE_2D);
    EXPECT_EQ(d.pixelType, (GLenum)GL_UNSIGNED_BYTE);
    // GL never generates name 0, so it marks no texture object.
    EXPECT_EQ(d.textureName, 0u);
}

TEST(ofTexture, PowerOfTwoSettingIsOffUntilSet) {
    EXPECT_FALSE(ofGetTexturePowerOfTwo());
    ofSetTexturePowerOfTwo(true);
    EXPECT_TRUE(ofGetTexturePowerOfTwo());
    // The setting outlives this test, so it is put back for later ones.
    ofSetTexturePowerOfTwo(false);
}
