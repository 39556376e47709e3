// The drawing state against a real GL context: the screen projection, rectangles, the colour
// and the scissor box as GL sees them. One hidden-from-the-loop GLUT window for the program.
#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "GlTestWindow.h"
#include "graphics/ofGraphics.h"
#include "graphics/ofTexture.h"

namespace {

const int kW = 1024, kH = 768;

class ofGraphicsDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gltest::openWindow("ofGraphicsDisplayTest", kW, kH, true); }

    void SetUp() override {
        gltest::resetFrame(kW, kH);
        gltest::clearToBlack(true);
        ofDisableAlphaBlending();
        ofSetRectMode(OF_RECTMODE_CORNER);
        ofFill();
        ofSetColor(255, 255, 255, 255);
    }

    // red channel of a pixel counted from the top-left corner
    static int redAt(int x, int y) { return gltest::pixelAt(x, y, kH).r; }

    // where a point of the z = 0 plane lands, in window pixels with a top-left origin
    static void project(double x, double y, double& wx, double& wy) {
        double mv[16], pr[16];
        int vp[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, mv);
        glGetDoublev(GL_PROJECTION_MATRIX, pr);
        glGetIntegerv(GL_VIEWPORT, vp);
        double wz = 0;
        gluProject(x, y, 0, mv, pr, vp, &wx, &wy, &wz);
        wy = kH - wy;
    }
};

TEST_F(ofGraphicsDisplay, SetupScreenPutsTheOriginTopLeftWithOneUnitPerPixel) {
    double wx, wy;
    project(0, 0, wx, wy);
    EXPECT_NEAR(wx, 0, 1e-2);
    EXPECT_NEAR(wy, 0, 1e-2);
    project(kW, kH, wx, wy);
    EXPECT_NEAR(wx, kW, 1e-2);
    EXPECT_NEAR(wy, kH, 1e-2);
    project(100, 700, wx, wy);
    EXPECT_NEAR(wx, 100, 1e-2);
    EXPECT_NEAR(wy, 700, 1e-2);
}

TEST_F(ofGraphicsDisplay, PerspectiveAndLookAtMatchGlu) {
    const double fovy = 60, aspect = 4.0 / 3, zNear = 66.5, zFar = 6651;
    float ours[16], glu[16];

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    ofMultPerspective(fovy, aspect, zNear, zFar);
    glGetFloatv(GL_PROJECTION_MATRIX, ours);
    glLoadIdentity();
    gluPerspective(fovy, aspect, zNear, zFar);
    glGetFloatv(GL_PROJECTION_MATRIX, glu);
    glPopMatrix();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(ours[i], glu[i], 1e-4 * (1 + std::fabs(glu[i]))) << i;

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    ofMultLookAt(ofPoint(3, 4, 5), ofPoint(-1, 2, 0.5f), ofPoint(0.2f, 1, 0));
    glGetFloatv(GL_MODELVIEW_MATRIX, ours);
    glLoadIdentity();
    gluLookAt(3, 4, 5, -1, 2, 0.5, 0.2, 1, 0);
    glGetFloatv(GL_MODELVIEW_MATRIX, glu);
    glPopMatrix();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(ours[i], glu[i], 1e-4 * (1 + std::fabs(glu[i]))) << i;
}

TEST_F(ofGraphicsDisplay, RectInCentreModeCoversItsCentredArea) {
    ofSetRectMode(OF_RECTMODE_CENTER);
    ofRect(10, 10, 4, 2);  // 8 to 12 across, 9 to 11 down
    EXPECT_EQ(redAt(8, 9), 255);
    EXPECT_EQ(redAt(11, 10), 255);
    EXPECT_EQ(redAt(7, 10), 0);
    EXPECT_EQ(redAt(12, 10), 0);
    EXPECT_EQ(redAt(10, 8), 0);
    EXPECT_EQ(redAt(10, 11), 0);
}

TEST_F(ofGraphicsDisplay, OutlinedRectDrawsOnlyItsBorder) {
    ofNoFill();
    ofRect(100.5f, 100.5f, 50, 50);
    EXPECT_EQ(redAt(125, 125), 0);
    EXPECT_EQ(redAt(100, 125), 255);
    ofFill();
}

TEST_F(ofGraphicsDisplay, TheSentColourIsTheGlColour) {
    ofPushTint(255, 255, 255, 128);
    ofSetColor(300, -5, 128, 255);
    float c[4];
    glGetFloatv(GL_CURRENT_COLOR, c);
    EXPECT_NEAR(c[0], 1, 1e-3);
    EXPECT_NEAR(c[1], 0, 1e-3);
    EXPECT_NEAR(c[2], 128 / 255.0, 1e-3);
    EXPECT_NEAR(c[3], 128 / 255.0, 1e-3);
    ofPopTint();
    glGetFloatv(GL_CURRENT_COLOR, c);
    EXPECT_NEAR(c[3], 1, 1e-3);
}

TEST_F(ofGraphicsDisplay, ScissorBoxIsFlippedToGlCoordinates) {
    ofSetScissor(kH, ofRectangle(100.7f, 50.2f, 30.9f, 20.5f));
    int box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 100);
    EXPECT_EQ(box[1], 697);  // 768 - (50.2 + 20.5) = 697.3, truncated
    EXPECT_EQ(box[2], 30);
    EXPECT_EQ(box[3], 20);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));

    ofRect(0, 0, kW, kH);
    EXPECT_EQ(redAt(110, 60), 255);
    EXPECT_EQ(redAt(90, 60), 0);
    ofDisableScissor();
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

// A texture of one colour, of the 2D target or the rectangle target.
struct SolidTexture {
    SolidTexture(unsigned char r, unsigned char g, unsigned char b, bool rectangle) {
        const std::vector<unsigned char> pixels(static_cast<std::size_t>(8) * 8 * 4, 255);
        std::vector<unsigned char> px = pixels;
        for (std::size_t i = 0; i < px.size(); i += 4) {
            px[i] = r;
            px[i + 1] = g;
            px[i + 2] = b;
        }
        EXPECT_EQ(texture.allocate(8, 8, GL_RGBA, rectangle), OF_TEXTURE_OK);
        texture.loadData(px.data(), 8, 8, GL_RGBA);
    }
    GLuint name() { return texture.getTextureData().textureName; }
    ofTexture texture;
};

// What the drawing layer last sent is not sent again; state changed by GL calls of others
// must be sent again once the layer is told to forget. Each case changes one kind of state
// behind the layer's back, after a draw that left it set; the same draw is then repeated and
// must look as the first.
TEST_F(ofGraphicsDisplay, StateChangedByOthersIsSentAgainOnceForgotten) {
    SolidTexture green(0, 255, 0, false);
    SolidTexture red(255, 0, 0, true);
    static const unsigned char kBlueVertices[4 * 4] = {0, 0, 255, 255, 0, 0, 255, 255,
                                                      0, 0, 255, 255, 0, 0, 255, 255};
    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"colour", [] { glColor4f(0, 0, 1, 1); }},
        {"texture binding", [] { glBindTexture(GL_TEXTURE_2D, 0); }},
        {"texture target off", [] { glDisable(GL_TEXTURE_2D); }},
        {"rectangle target on",
         [&] {
             glBindTexture(GL_TEXTURE_RECTANGLE_ARB, red.name());
             glEnable(GL_TEXTURE_RECTANGLE_ARB);
         }},
        {"colour array on",
         [] {
             glColorPointer(4, GL_UNSIGNED_BYTE, 0, kBlueVertices);
             glEnableClientState(GL_COLOR_ARRAY);
         }},
        {"blending off", [] { glDisable(GL_BLEND); }},
        {"blend function", [] { glBlendFunc(GL_ZERO, GL_ZERO); }},
        {"attributes popped",
         [] {
             glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
             glColor4f(1, 0, 0, 1);
             glDisable(GL_BLEND);
             glEnable(GL_TEXTURE_RECTANGLE_ARB);
             glPopAttrib();
             glColor4f(0, 0, 0, 1);
             glDisable(GL_TEXTURE_2D);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gltest::resetFrame(kW, kH);
        gltest::clearToBlack(true);
        ofEnableAlphaBlending();
        ofSetColor(255, 255, 255, 255);
        green.texture.draw(10, 10, 20, 20);
        ASSERT_EQ(gltest::pixelAt(20, 20, kH).g, 255);
        c.change();
        ofForgetGLState();
        ofEnableAlphaBlending();
        ofSetColor(255, 255, 255, 255);
        green.texture.draw(50, 10, 20, 20);
        const Rgb drawn = gltest::pixelAt(60, 20, kH);
        EXPECT_EQ(drawn.r, 0);
        EXPECT_EQ(drawn.g, 255);
        EXPECT_EQ(drawn.b, 0);
        GLint source = 0, destination = 0;
        glGetIntegerv(GL_BLEND_SRC, &source);
        glGetIntegerv(GL_BLEND_DST, &destination);
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_EQ(source, GL_SRC_ALPHA);
        EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
        // an untextured rectangle after it takes the colour alone
        ofSetColor(255, 0, 0, 255);
        ofRect(90, 10, 20, 20);
        const Rgb rect = gltest::pixelAt(100, 20, kH);
        EXPECT_EQ(rect.r, 255);
        EXPECT_EQ(rect.g, 0);
        EXPECT_EQ(rect.b, 0);
    }
    glDisableClientState(GL_COLOR_ARRAY);
    ofForgetGLState();
}

// The start of a frame forgets what was sent: a colour set by other code before it does not
// stay.
TEST_F(ofGraphicsDisplay, FrameStartSendsTheColourAgain) {
    ofSetColor(255, 255, 255, 255);
    glColor4f(0, 0, 1, 1);
    gltest::resetFrame(kW, kH);
    ofSetColor(255, 255, 255, 255);
    ofRect(10, 10, 20, 20);
    EXPECT_EQ(gltest::pixelAt(20, 20, kH).r, 255);
}

// Translations, scales and rotations about z are kept by the drawing layer and applied to the
// vertices it draws; others go to GL's matrix, after what was kept. Every case lands where GL's
// own matrices put it, and leaves GL's matrix as it found it.
TEST_F(ofGraphicsDisplay, TransformsLandWhereGlPutsThemAndPopBack) {
    struct Case {
        const char* what;
        std::function<void()> draw;
        int insideX, insideY, outsideX, outsideY;
    } cases[] = {
        {"translation", [] { ofTranslate(30, 40); ofRect(0, 0, 10, 10); }, 35, 45, 25, 45},
        {"scale", [] { ofScale(2, 2, 1); ofRect(10, 10, 5, 5); }, 25, 25, 19, 25},
        {"rotation about z",
         [] {
             ofTranslate(100, 100);
             ofRotate(90);
             ofRect(0, 0, 20, 10);  // 90 to 100 across, 100 to 120 down
         },
         95, 110, 105, 110},
        {"nested, popped",
         [] {
             ofTranslate(200, 0);
             ofPushMatrix();
             ofTranslate(500, 500);
             ofPopMatrix();
             ofRect(0, 10, 10, 10);
         },
         205, 15, 215, 15},
        {"through GL's matrix between kept ones",
         [] {
             ofTranslate(20, 0);
             ofMatrix4x4 down;
             down.at(1, 3) = 30;
             ofMultMatrix(down);
             ofTranslate(5, 5);
             ofRect(0, 0, 10, 10);  // 25 to 35 across, 35 to 45 down
         },
         30, 40, 20, 40},
        {"handed over to GL calls",
         [] {
             ofTranslate(50, 60);
             ofScale(2, 1, 1);
             ofHandOverGL();
             static const float square[8] = {0, 0, 10, 0, 10, 10, 0, 10};
             glVertexPointer(2, GL_FLOAT, 0, square);
             glDrawArrays(GL_TRIANGLE_FAN, 0, 4);  // 50 to 70 across, 60 to 70 down
             ofForgetGLState();
         },
         65, 65, 75, 65},
    };
    ofSetColor(255, 255, 255, 255);
    float before[16], after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gltest::clearToBlack(true);
        ofPushMatrix();
        c.draw();
        ofPopMatrix();
        EXPECT_EQ(redAt(c.insideX, c.insideY), 255);
        EXPECT_EQ(redAt(c.outsideX, c.outsideY), 0);
        glGetFloatv(GL_MODELVIEW_MATRIX, after);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(after[i], before[i]) << i;
        // nothing kept after the pop
        gltest::clearToBlack(true);
        ofRect(0, 0, 4, 4);
        EXPECT_EQ(redAt(2, 2), 255);
        EXPECT_EQ(redAt(6, 2), 0);
    }
}

}  // namespace
