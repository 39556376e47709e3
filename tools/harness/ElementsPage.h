#pragma once
// The demo page of the element pictures: one picture of every kind in a row, drawn from the
// demo game's element and group pictures (loaded by the application's own set-up steps).
// The title is one that draws the substrate under bound elements, tinted with the group
// colour; the frame markings (final, no pair) are switched on.
//
// Row, left to right (kElements): solid "fire", no-pair "steam", final "lava", ghost "snow",
// duplicate "water" (bare name), transparency "earth" (bare name), selected "air" (bare name),
// quest "treasure". Logs "harness: elements page ready".
#include <memory>
#include <vector>

#include "LayoutFilePage.h"
#include "game/Game.h"

class Device;

class ElementsPage : public LayoutFilePage {
public:
    // Frames in the 1024 x 768 design: picture i stands at (kLeft + i * kStep, kTop), at its
    // natural size 100 x 120.
    static constexpr int kLeft = 14, kTop = 300, kStep = 125, kCount = 8;

    ElementsPage();
    ~ElementsPage() override;

    void setup() override;

protected:
    void beginDrawing() override;

private:
    std::vector<std::unique_ptr<Game::ElementInfo>> records_;
    std::unique_ptr<Device> device_;
    Device* previousDevice_ = nullptr;
};
