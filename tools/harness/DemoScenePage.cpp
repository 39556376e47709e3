#include "DemoScenePage.h"

#include "graphics/ofGraphics.h"

void DemoScenePage::setup() { ofBackground(kClearR, kClearG, kClearB); }

void DemoScenePage::draw(int width, int height) {
    // a white rectangle larger than the scissor box, tinted: only the box shows, in the tint
    ofPushScissor();
    ofSetScissor(static_cast<float>(height), ofRectangle(kScissorX, kScissorY, kScissorW, kScissorH));
    ofPushTint(kTintR, kTintG, kTintB, 255);
    ofSetColor(255, 255, 255);
    ofFill();
    ofRect(kScissorX - 50, kScissorY - 50, kScissorW + 200, kScissorH + 200);
    ofPopTint();
    ofPopScissor();

    // an outlined frame to the right, drawn with a pushed style
    ofPushStyle();
    ofNoFill();
    ofSetLineWidth(3);
    ofSetHexColor(0xFFE0E0E0);
    ofRect(width / 2.0f + 50, kScissorY, kScissorW, kScissorH);
    ofPopStyle();

    if (clicked_) {
        ofPushStyle();
        ofSetRectMode(OF_RECTMODE_CENTER);
        ofSetColor(230, 40, 40);
        ofRect(static_cast<float>(clickX_), static_cast<float>(clickY_), 20, 20);
        ofPopStyle();
    }
}

void DemoScenePage::mousePressed(int x, int y, int button) {
    clicked_ = true;
    clickX_ = x;
    clickY_ = y;
}
