// The drawing state's bookkeeping: colours, tints, styles and scissors. No GL context is
// needed: the colour sent to GL is read back from the state itself.
#include "graphics/ofGraphics.h"

#include <gtest/gtest.h>

#include <string>

#include "ofLog.h"

namespace {

void expectColor(const ofColor& c, float r, float g, float b, float a) {
    EXPECT_NEAR(c.r, r, 1e-6f);
    EXPECT_NEAR(c.g, g, 1e-6f);
    EXPECT_NEAR(c.b, b, 1e-6f);
    EXPECT_NEAR(c.a, a, 1e-6f);
}

// Unwinds whatever an earlier test left on the stacks and starts from the default style.
class ofGraphics : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 100; ++i) {
            ofPopTint();
            ofPopStyle();
            ofPopScissor();
        }
        ofDisableScissor();
        ofSetStyle(ofStyle());
    }
};

TEST_F(ofGraphics, SetColorClampsChannelsAndSendsThemTimesTheTint) {
    ofSetColor(300, -5, 128, 255);
    expectColor(ofGetStyle().color, 255, 0, 128, 255);
    expectColor(ofGetSentColor(), 1, 0, 128 / 255.0f, 1);

    ofSetColor(10, 20, 30);  // alpha 255
    expectColor(ofGetStyle().color, 10, 20, 30, 255);
}

TEST_F(ofGraphics, HexColorsAreAARRGGBB) {
    ofSetHexColor(static_cast<int>(0x80FF4020u));
    expectColor(ofGetStyle().color, 255, 64, 32, 128);
    ofSetHexColor(0x00FFFFFF);  // no alpha byte: fully transparent
    expectColor(ofGetStyle().color, 255, 255, 255, 0);
    ofSetHexColor(static_cast<int>(0xFF000000u));
    expectColor(ofGetSentColor(), 0, 0, 0, 1);
}

TEST_F(ofGraphics, PushedTintsMultiplyAtTheNextColourAndPopRestoresExactly) {
    ofSetColor(255, 255, 255, 255);
    ofPushTint(255, 255, 255, 128);
    // not re-sent until the next colour
    expectColor(ofGetSentColor(), 1, 1, 1, 1);
    ofSetColor(255, 255, 255, 255);
    expectColor(ofGetSentColor(), 1, 1, 1, 128 / 255.0f);

    ofPushTintHex(static_cast<int>(0xFF800000u));  // red half, green and blue off
    ofSetColor(255, 255, 255, 255);
    expectColor(ofGetSentColor(), 128 / 255.0f, 0, 0, 128 / 255.0f);
    expectColor(ofGetStyle().color, 255, 255, 255, 255);

    ofPopTint();  // restores the saved product, not a division, and re-sends the colour
    expectColor(ofGetStyle().tint, 1, 1, 1, 128 / 255.0f);
    expectColor(ofGetSentColor(), 1, 1, 1, 128 / 255.0f);
    ofPopTint();
    expectColor(ofGetSentColor(), 1, 1, 1, 1);

    ofSetColor(0, 255, 0, 255);
    ofPopTint();  // empty stack: nothing, not even a re-send
    expectColor(ofGetStyle().tint, 1, 1, 1, 1);
    expectColor(ofGetSentColor(), 0, 1, 0, 1);
}

TEST_F(ofGraphics, TintChannelsAreClamped) {
    ofPushTint(510, -3, 255, 255);
    expectColor(ofGetStyle().tint, 1, 0, 1, 1);
}

TEST_F(ofGraphics, StyleHistoryKeepsThe32Newest) {
    for (int i = 1; i <= 33; ++i) {
        ofSetColor(i, 0, 0);
        ofPushStyle();
    }
    ofSetColor(200, 0, 0);
    // the 32 newest pushes come back newest first; the first push was dropped
    for (int expected = 33; expected >= 2; --expected) {
        ofPopStyle();
        ASSERT_EQ(ofGetStyle().color.r, expected);
    }
    ofPopStyle();  // the 33rd pop finds the history empty
    EXPECT_EQ(ofGetStyle().color.r, 2);
}

TEST_F(ofGraphics, PopStyleRestoresEveryFieldButTheTint) {
    ofSetColor(1, 2, 3, 4);
    ofPushStyle();

    ofSetColor(9, 9, 9, 9);
    ofNoFill();
    ofSetRectMode(OF_RECTMODE_CENTER);
    ofSetLineWidth(5);
    ofEnableSmoothing();
    ofDisableAlphaBlending();
    ofSetPolyMode(OF_POLY_WINDING_NONZERO);
    ofSetCircleResolution(60);
    ofPushTint(128, 128, 128, 128);

    ofPopStyle();
    ofStyle s = ofGetStyle();
    expectColor(s.color, 1, 2, 3, 4);
    EXPECT_TRUE(s.fill);
    EXPECT_EQ(ofGetDrawMode(), 1);
    EXPECT_EQ(ofGetRectMode(), OF_RECTMODE_CORNER);
    EXPECT_EQ(s.lineWidth, 1);
    EXPECT_FALSE(s.smoothing);
    EXPECT_FALSE(s.blending);  // the default style has blending off
    EXPECT_EQ(s.polyMode, OF_POLY_WINDING_ODD);
    EXPECT_EQ(s.circleResolution, 20);
    expectColor(s.tint, 128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 128 / 255.0f);
}

TEST_F(ofGraphics, ModesIgnoreValuesOutsideTheirRange) {
    ofSetRectMode(OF_RECTMODE_CENTER);
    ofSetRectMode(7);
    EXPECT_EQ(ofGetRectMode(), OF_RECTMODE_CENTER);
    EXPECT_EQ(ofGetStyle().rectMode, OF_RECTMODE_CENTER);

    ofSetPolyMode(OF_POLY_WINDING_ABS_GEQ_TWO);
    testing::internal::CaptureStdout();
    ofSetPolyMode(100135);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("OF_ERROR:  error in ofSetPolyMode"), std::string::npos) << out;
    EXPECT_EQ(ofGetStyle().polyMode, OF_POLY_WINDING_ABS_GEQ_TWO);

    ofSetCircleResolution(5000);
    EXPECT_EQ(ofGetStyle().circleResolution, 1024);
    ofSetCircleResolution(1);
    EXPECT_EQ(ofGetStyle().circleResolution, 1024);
    ofSetCircleResolution(2);
    EXPECT_EQ(ofGetStyle().circleResolution, 2);
}

TEST_F(ofGraphics, BlendingAndFillFollowTheirSwitches) {
    ofEnableAlphaBlending();
    EXPECT_TRUE(ofGetBlendingEnabled());
    ofDisableAlphaBlending();
    EXPECT_FALSE(ofGetBlendingEnabled());
    ofEnableAdditiveBlending();  // no context: the extension entry point is skipped
    EXPECT_TRUE(ofGetBlendingEnabled());
    ofNoFill();
    EXPECT_EQ(ofGetDrawMode(), 2);
    EXPECT_FALSE(ofGetStyle().fill);
}

TEST_F(ofGraphics, PoppedScissorsAreAppliedAgainOrTurnedOff) {
    const ofRectangle a(10, 20, 30, 40), b(1, 2, 3, 4);
    ofRectangle out;

    ofSetScissor(768, a);
    ofPushScissor();
    ofSetScissor(768, b);
    ofPushScissor();
    ofDisableScissor();  // the stack is not touched
    EXPECT_FALSE(ofGetScissorRect(out));

    ofPopScissor();
    ASSERT_TRUE(ofGetScissorRect(out));
    EXPECT_EQ(out, b);
    ofPopScissor();
    ASSERT_TRUE(ofGetScissorRect(out));
    EXPECT_EQ(out, a);
    ofPopScissor();  // empty stack: the clip in force stays
    ASSERT_TRUE(ofGetScissorRect(out));
    EXPECT_EQ(out, a);

    ofDisableScissor();
    ofPushScissor();
    ofSetScissor(768, b);
    ofPopScissor();  // the saved record was disabled
    EXPECT_FALSE(ofGetScissorRect(out));
}

TEST_F(ofGraphics, BackgroundIsKeptInUnitsWithOpaqueAlpha) {
    ofBackground(255, 0, 51);
    const float* bg = ofBgColorPtr();
    EXPECT_FLOAT_EQ(bg[0], 1);
    EXPECT_FLOAT_EQ(bg[1], 0);
    EXPECT_FLOAT_EQ(bg[2], 0.2f);
    EXPECT_FLOAT_EQ(bg[3], 1);
    EXPECT_TRUE(ofbClearBg());
    EXPECT_TRUE(ofGetUsingArbTex());
}

TEST_F(ofGraphics, DegeneratePerspectivesAreTheIdentity) {
    const ofMatrix4x4 identity;
    for (auto m : {ofPerspectiveMatrix(60, 1, 5, 5), ofPerspectiveMatrix(60, 0, 1, 10),
                   ofPerspectiveMatrix(0, 1, 1, 10)}) {
        for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], identity.m[i]);
    }
}

}  // namespace
