#pragma once
// The demo page of the element pictures: one picture of every kind in a row, drawn from the
// demo game's element and group pictures (loaded by the application's own set-up steps).
// The title is one that draws the substrate under bound elements, tinted with the group
// colour; the frame markings (final, no pair) are switched on; the names are drawn with an
// "element" font the page makes itself (the demo's font list has none).
//
// Row, left to right (kElements): solid "fire", no-pair "steam", final "lava", ghost "snow",
// duplicate "water" (bare name), transparency "earth" (bare name), selected "air" (bare name),
// quest "treasure". Below it, the row of the layout "harness_elements.xml" (kLayoutFile):
// element widgets of "fire" with no frame word, then "noPair", "final", "ghost" and
// "transparency", one with show_name="0", and "queued", which names "water" but takes "steam"
// from the message list kQueueKey that the page fills before preparing it. Logs "harness:
// queued element NAME" (what the queued widget shows) and "harness: elements page ready".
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
    // The layout row: widget i at (kLeft + i * kStep, kLayoutTop).
    static constexpr int kLayoutTop = 470, kLayoutCount = 7;
    static constexpr const char* kLayoutFile = "harness_elements.xml";
    static constexpr const char* kQueueKey = "harness_element";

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
