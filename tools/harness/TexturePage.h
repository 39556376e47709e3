#pragma once
// A harness page for textures: one four-colour picture decoded from memory and drawn whole,
// mirrored left-right and upside down as subsections, and through a ScalingImage at base
// factor 2.
#include <memory>

#include "HarnessPage.h"

class ofImage;

class TexturePage : public HarnessPage {
public:
    // The picture: kSize x kSize, quadrants red (top-left), green (top-right), blue
    // (bottom-left) and white (bottom-right). Each copy is drawn kDrawn x kDrawn with its
    // top-left corner at (kLeft + i * kStep, kTop), i = 0 whole, 1 mirrored left-right,
    // 2 upside down, 3 the ScalingImage.
    static constexpr int kSize = 64, kDrawn = 128, kLeft = 100, kTop = 100, kStep = 200;
    static constexpr int kClearR = 0, kClearG = 0, kClearB = 0;

    TexturePage();
    ~TexturePage() override;

    void setup() override;
    void draw(int width, int height) override;

private:
    std::unique_ptr<ofImage> image_;
    std::unique_ptr<ofImage> scaling_;
    int status_ = -1;
};
