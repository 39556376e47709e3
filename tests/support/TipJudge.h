#pragma once
// The placement of the tutorial tips shown in a widget listing, judged as a player sees it:
// each tip the program lists with what it points at ("points_at:") and its plate's region
// ("tip_region:", the pane holding its target, else the window) has
// - its plate inside that region (two pixels of slack);
// - its arrow's point (the tip widget's place: an arrow layout has its point at its origin)
//   no farther than kTipArrowReach from what it points at (a text's drawn lines where the
//   target is a text widget, a picture's caption with it);
// - its plate beside its arrow: no farther than kTipPlateReach from the arrow's picture;
// - its arrow off every shown group's or element's picture it does not point at (more than two
//   pixels each way);
// - with `covers`: its plate and arrow off every shown text's drawn lines and caption (the
//   arrow may touch its target's own), its plate off every control and picture (the page crawl
//   judges these with its other covers).
// The page crawl and the tutorials' end-to-end tests judge their listings with it.
#include <string>
#include <vector>

#include "WidgetTree.h"

// Window pixels.
constexpr int kTipArrowReach = 12;
constexpr int kTipPlateReach = 40;

struct TipFault {
    int node;  // the tip's part at fault (its plate or arrow), or the tip
    std::string what;
};

std::vector<TipFault> tipPlacementFaults(const WidgetTree& t, bool covers);
// The faults, covers too, on one line each; empty when there are none.
std::string tipPlacementText(const WidgetTree& t);
