// Textures and images against a real GL context: allocation on and off the GL thread,
// sizes and coordinates, and what lands in the window (read back with glReadPixels).
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <thread>

#include "GlTestWindow.h"
#include "ImageFixtures.h"
#include "TempDir.h"
#include "graphics/ScalingImage.h"
#include "graphics/ScreenScale.h"
#include "graphics/ofGraphics.h"
#include "graphics/ofImage.h"
#include "graphics/ofTexture.h"

using namespace imagefixtures;

namespace {

const int kW = 1024, kH = 768;

class ofTextureDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gltest::openWindow("ofTextureDisplayTest", kW, kH, true); }

    void SetUp() override {
        gltest::resetFrame(kW, kH);
        gltest::clearToBlack(true);
        ofDisableAlphaBlending();
        ofSetRectMode(OF_RECTMODE_CORNER);
        ofSetColor(255, 255, 255, 255);
        ofSetTexturePowerOfTwo(false);
        ScreenScale::instance() = ScreenScale();
    }

    void TearDown() override {
        ofSetTexturePowerOfTwo(false);
        ScreenScale::instance() = ScreenScale();
    }

    // a pixel counted from the top-left corner of the window
    static Rgb at(int x, int y) { return gltest::pixelAt(x, y, kH); }

    static void expectColour(int x, int y, Rgb want, int tolerance = 8) {
        expectColourNear(at(x, y), want, tolerance, x, y, "pixel");
    }

    // 64 x 64: red top-left, green top-right, blue bottom-left, white bottom-right
    static std::vector<char> quadrantsPng() {
        FIBITMAP* bmp = FreeImage_Allocate(64, 64, 24);
        for (int y = 0; y < 64; ++y) {
            BYTE* line = FreeImage_GetScanLine(bmp, 63 - y);  // top row first
            for (int x = 0; x < 64; ++x) {
                const bool right = x >= 32, bottom = y >= 32;
                Rgb c = !bottom ? (right ? Rgb{0, 255, 0} : Rgb{255, 0, 0})
                                : (right ? Rgb{255, 255, 255} : Rgb{0, 0, 255});
                line[x * 3 + FI_RGBA_RED] = (BYTE)c.r;
                line[x * 3 + FI_RGBA_GREEN] = (BYTE)c.g;
                line[x * 3 + FI_RGBA_BLUE] = (BYTE)c.b;
            }
        }
        return encode(bmp);
    }
};

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255},
    kBlack{0, 0, 0};

}  // namespace

TEST_F(ofTextureDisplay, AllocationOnAnotherThreadReturnsThreeAndLeavesTheTexture) {
    ASSERT_TRUE(ofHasCurrentGLContext());
    ofTexture tex;
    ASSERT_EQ(tex.allocate(16, 8, GL_RGBA), OF_TEXTURE_OK);
    const GLuint name = tex.getTextureData().textureName;
    ASSERT_NE(name, 0u);
    int status = -1;
    std::thread([&] { status = tex.allocate(32, 32, GL_RGBA); }).join();
    EXPECT_EQ(status, OF_TEXTURE_NO_CONTEXT);
    EXPECT_EQ(tex.getTextureData().textureName, name);
    EXPECT_TRUE(tex.hasValidTexture());
    EXPECT_EQ(tex.getWidth(), 16);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);

    // an image decoded on another thread keeps its pixels and gets its texture here
    const std::vector<char> png = quadrantsPng();
    ofImage img;
    std::thread([&] { status = img.loadImageFromMemory("q", png, true); }).join();
    EXPECT_EQ(status, OF_IMAGE_NO_CONTEXT);
    EXPECT_TRUE(img.isLoaded());
    EXPECT_NE(img.getPixels(), nullptr);
    EXPECT_EQ(img.loadImageFromMemory("q", {}, true), OF_IMAGE_LOADED);
    EXPECT_TRUE(img.getTextureReference().hasValidTexture());
    EXPECT_EQ(img.getPixels(), nullptr);  // freed after the upload
}

TEST_F(ofTextureDisplay, SizesAndCoordinatesByTarget) {
    ofTexture rect;
    ASSERT_EQ(rect.allocate(300, 200, GL_RGBA), OF_TEXTURE_OK);
    const ofTextureData& r = rect.getTextureData();
    EXPECT_EQ(r.textureTarget, (GLenum)GL_TEXTURE_RECTANGLE_ARB);
    EXPECT_EQ(r.tex_w, 300);
    EXPECT_EQ(r.tex_u, 200);
    EXPECT_EQ(rect.getCoordFromPoint(30, 20), ofPoint(30, 20));

    ofSetTexturePowerOfTwo(true);
    ofTexture pot;
    ASSERT_EQ(pot.allocate(300, 200, GL_RGBA, false), OF_TEXTURE_OK);
    const ofTextureData& p = pot.getTextureData();
    EXPECT_EQ(p.textureTarget, (GLenum)GL_TEXTURE_2D);
    EXPECT_EQ(p.tex_w, 512);
    EXPECT_EQ(p.tex_h, 256);
    std::vector<unsigned char> pixels(300 * 200 * 4, 255);
    pot.loadData(pixels.data(), 300, 200, GL_RGBA);
    EXPECT_FLOAT_EQ(p.tex_t, 300.0f / 512.0f);
    EXPECT_FLOAT_EQ(p.tex_u, 200.0f / 256.0f);
    const ofPoint c = pot.getCoordFromPoint(150, 100);
    EXPECT_FLOAT_EQ(c.x, 150.0f / 512.0f);
    EXPECT_FLOAT_EQ(c.y, 100.0f / 256.0f);

    // too big for the allocation: nothing uploaded, sizes unchanged
    std::vector<unsigned char> big(600 * 200 * 4, 0);
    pot.loadData(big.data(), 600, 200, GL_RGBA);
    EXPECT_EQ(pot.getWidth(), 300);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(ofTextureDisplay, MirroredSubsectionsLandInPlaceWithTheirColours) {
    ofImage img;
    ASSERT_EQ(img.loadImageFromMemory("q", quadrantsPng()), OF_IMAGE_LOADED);

    // unmirrored at 2x: the quadrants as they are
    img.drawSubsection(100, 100, 128, 128, 0, 0, 64, 64);
    // mirrored left-right
    img.drawSubsection(300, 100, 128, 128, 64, 0, -64, 64);
    // mirrored top-bottom, at a depth of 0 through the other overload
    img.drawSubsection(500, 100, 0, 128, 128, 0, 64, 64, -64);
    // the green quadrant alone
    img.drawSubsection(700, 100, 50, 50, 32, 0, 32, 32);

    const struct {
        int x0;
        Rgb tl, tr, bl, br;
    } rows[] = {
        {100, kRed, kGreen, kBlue, kWhite},
        {300, kGreen, kRed, kWhite, kBlue},
        {500, kBlue, kWhite, kRed, kGreen},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.x0);
        expectColour(r.x0 + 32, 132, r.tl);
        expectColour(r.x0 + 96, 132, r.tr);
        expectColour(r.x0 + 32, 196, r.bl);
        expectColour(r.x0 + 96, 196, r.br);
        // the edges of the target: first and last pixel inside, nothing outside
        expectColour(r.x0, 100, r.tl, 40);
        expectColour(r.x0 + 127, 227, r.br, 40);
        expectColour(r.x0 - 1, 150, kBlack, 0);
        expectColour(r.x0 + 128, 150, kBlack, 0);
        expectColour(r.x0 + 64, 99, kBlack, 0);
        expectColour(r.x0 + 64, 228, kBlack, 0);
    }
    expectColour(702, 102, kGreen, 40);
    expectColour(747, 147, kGreen, 40);
    expectColour(725, 151, kBlack, 0);
}

TEST_F(ofTextureDisplay, FlipAnchorAndCentreMode) {
    ofImage img;
    ASSERT_EQ(img.loadImageFromMemory("q", quadrantsPng()), OF_IMAGE_LOADED);
    ofTexture& tex = img.getTextureReference();

    tex.getTextureData().bFlipTexture = true;
    img.draw(100, 100);  // 64 x 64, upside down
    expectColour(116, 116, kBlue);
    expectColour(148, 148, kGreen);

    // centre mode ignores the flip and centres on the position
    ofSetRectMode(OF_RECTMODE_CENTER);
    img.draw(300, 300, 128, 128);
    ofSetRectMode(OF_RECTMODE_CORNER);
    expectColour(268, 268, kRed);
    expectColour(332, 332, kWhite);
    expectColour(300 - 65, 300, kBlack, 0);

    tex.getTextureData().bFlipTexture = false;
    img.setAnchorPercent(1, 1);  // bottom-right corner at the position
    img.draw(600, 600);
    expectColour(600 - 48, 600 - 48, kRed);
    expectColour(600 - 16, 600 - 16, kWhite);
    expectColour(600, 600, kBlack, 0);
    img.setAnchorPoint(10, 0);
    img.draw(700, 100);
    expectColour(690, 110, kRed);
    expectColour(689, 110, kBlack, 0);
    img.resetAnchor();
}

// A 2D texture is sampled from one texel inside its edges: the edge texels of a ring show
// only half at the quad's border, and not at all when a mirrored subsection is drawn.
TEST_F(ofTextureDisplay, BorderCorrectionOfTwoDimensionalTextures) {
    unsigned char ring[4 * 4 * 3];
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool edge = x == 0 || y == 0 || x == 3 || y == 3;
            unsigned char* p = ring + (y * 4 + x) * 3;
            p[0] = edge ? 255 : 0;
            p[1] = edge ? 0 : 255;
            p[2] = 0;
        }
    ofTexture tex;
    ASSERT_EQ(tex.allocate(4, 4, GL_RGB, false), OF_TEXTURE_OK);
    tex.loadData(ring, 4, 4, GL_RGB);
    tex.draw(100, 100, 200, 200);
    const Rgb edge = at(100, 200);
    EXPECT_LT(edge.r, 200);  // without the correction: pure red
    EXPECT_GT(edge.g, 60);
    expectColour(200, 200, kGreen);

    tex.drawSubsection(400, 100, 0, 200, 200, 4, 0, -4, 4);
    const Rgb mirroredEdge = at(599, 200);
    EXPECT_LT(mirroredEdge.r, 200);
    EXPECT_GT(mirroredEdge.g, 60);
}

TEST_F(ofTextureDisplay, LostTextureIsReloadedFromTheFileAtTheNextDraw) {
    TempDir dir;
    ASSERT_TRUE(savePng(solidBitmap(8, 8, 24, {0, 0, 255, 255}), dir.file("blue.png")));
    ofImage img;
    ASSERT_EQ(img.loadImage(dir.file("blue"), true), OF_IMAGE_LOADED);
    GLuint name = img.getTextureReference().getTextureData().textureName;
    glDeleteTextures(1, &name);  // as when the context goes away
    ASSERT_FALSE(img.getTextureReference().hasValidTexture());

    img.draw(100, 100, 40, 40);  // reloads, draws nothing
    expectColour(120, 120, kBlack, 0);
    EXPECT_TRUE(img.getTextureReference().hasValidTexture());
    img.draw(100, 100, 40, 40);
    expectColour(120, 120, kBlue);
}

TEST_F(ofTextureDisplay, ScalingImageDrawsInDrawingUnits) {
    ScreenScale::instance().baseFactor = 2;
    ScalingImage img;
    ASSERT_EQ(img.loadImageFromMemory("q", quadrantsPng()), OF_IMAGE_LOADED);
    EXPECT_FLOAT_EQ(img.getWidth(), 32);
    img.draw(50, 50);  // logical 32 x 32 at (50, 50): window 100..164
    expectColour(116, 116, kRed);
    expectColour(148, 148, kWhite);
    expectColour(99, 130, kBlack, 0);
    expectColour(164, 130, kBlack, 0);
    // source in logical units too: the right half (logical 16..32) mirrored into 16 x 32
    img.drawSubsection(200, 50, 16, 32, 32, 0, -16, 32);
    expectColour(408, 116, kGreen);
    expectColour(408, 148, kWhite);
    expectColour(432, 116, kBlack, 0);

    ofSetColor(255, 255, 255, 255);
    ofSetColor(255, 0, 0);
    ScreenScale::instance().drawRect(300, 50, 10, 10);  // window 600..620
    ofSetColor(255, 255, 255);
    expectColour(610, 110, kRed);
    expectColour(621, 110, kBlack, 0);
}
