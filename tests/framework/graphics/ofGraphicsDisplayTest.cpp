// The drawing state against a real GL context: the screen projection, rectangles, the colour
// and the scissor box as GL sees them. One hidden-from-the-loop GLUT window for the program.
#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>

#include "GlTestWindow.h"
#include "graphics/ofGraphics.h"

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

}  // namespace
