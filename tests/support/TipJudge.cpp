#include "TipJudge.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    std::string text() const {
        return std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" + std::to_string(h);
    }
};

Box boxOf(const TreeNode& n) { return Box{n.x, n.y, n.w, n.h}; }
Box boxOf(const TreeNode::Box& b) { return Box{b.x, b.y, b.w, b.h}; }

// How far apart two boxes lie (0 where they meet), the larger of the two axes' gaps.
int gapBetween(const Box& a, const Box& b) {
    const int dx = std::max(0, std::max(a.x - (b.x + b.w), b.x - (a.x + a.w)));
    const int dy = std::max(0, std::max(a.y - (b.y + b.h), b.y - (a.y + a.h)));
    return std::max(dx, dy);
}

// Whether they share more than two pixels each way.
bool share(const Box& a, const Box& b) {
    const int w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const int h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 2 && h > 2;
}

bool holds(const Box& b, int x, int y) { return x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h; }

bool seenPart(const WidgetTree& t, int node) {
    if (node < 0) return false;
    const TreeNode& n = t.nodes[static_cast<size_t>(node)];
    if (!n.seen() || n.alpha < 0.5f) return false;
    for (int at = n.parent; at >= 0; at = t.nodes[static_cast<size_t>(at)].parent)
        if (!t.nodes[static_cast<size_t>(at)].shown) return false;
    return true;
}

// What the tip points at as the player sees it: a text widget's drawn lines where the listed
// box is that text's own box (the tip names the widget), a picture with the caption it draws
// below itself (an element's name), else the box listed.
Box targetOf(const WidgetTree& t, const TreeNode& tip) {
    const Box listed = boxOf(tip.pointsAt);
    const auto same = [&listed](const TreeNode& n) {
        return n.seen() && std::abs(n.x - listed.x) <= 1 && std::abs(n.y - listed.y) <= 1 && std::abs(n.w - listed.w) <= 1 &&
               std::abs(n.h - listed.h) <= 1;
    };
    // (a button is pointed at whole, its caption with it)
    for (const TreeNode& n : t.nodes)
        if (same(n) && n.className.find("Button") != std::string::npos) return listed;
    for (const TreeNode& n : t.nodes) {
        if (!same(n)) continue;
        if (n.hasInk && !n.text.empty()) return Box{n.inkX, n.inkY, n.inkW, n.inkH};
        if (n.hasCaption && n.caption.w > 0 && n.caption.h > 0) {
            const int left = std::min(n.x, n.caption.x), top = std::min(n.y, n.caption.y);
            const int right = std::max(n.x + n.w, n.caption.x + n.caption.w);
            const int bottom = std::max(n.y + n.h, n.caption.y + n.caption.h);
            return Box{left, top, right - left, bottom - top};
        }
    }
    return listed;
}

}  // namespace

std::vector<TipFault> tipPlacementFaults(const WidgetTree& t, bool covers) {
    std::vector<TipFault> faults;
    for (int tip : t.ofClass("TutorialArrow")) {
        const TreeNode& n = t.nodes[static_cast<size_t>(tip)];
        // (the tip itself may have no size: its parts are what is drawn)
        if (!n.hasTip || !n.shown || n.alpha <= 0.05f) continue;
        bool hidden = false;
        for (int at = n.parent; at >= 0; at = t.nodes[static_cast<size_t>(at)].parent)
            hidden = hidden || !t.nodes[static_cast<size_t>(at)].shown;
        if (hidden) continue;
        const int plate = t.find("plate", tip), arrow = t.find("arrow", tip);
        const bool plateSeen = seenPart(t, plate), arrowSeen = seenPart(t, arrow);
        const Box target = targetOf(t, n), region = boxOf(n.tipRegion);
        const std::string of = " (the tip " + n.name + " pointing at " + target.text() + ")";
        if (plateSeen && !region.empty()) {
            const Box p = boxOf(t.nodes[static_cast<size_t>(plate)]);
            if (p.x < region.x - 2 || p.y < region.y - 2 || p.x + p.w > region.x + region.w + 2 ||
                p.y + p.h > region.y + region.h + 2)
                faults.push_back({plate, "plate at " + p.text() + " leaves its region " + region.text() + of});
        }
        if (!arrowSeen) continue;
        const Box a = boxOf(t.nodes[static_cast<size_t>(arrow)]);
        // (an arrow layout has its tip at its origin: where the tip widget stands)
        const Box reach{target.x - kTipArrowReach, target.y - kTipArrowReach, target.w + 2 * kTipArrowReach,
                        target.h + 2 * kTipArrowReach};
        if (!holds(reach, n.x, n.y))
            faults.push_back({arrow, "arrow at " + a.text() + " with its point at " + std::to_string(n.x) + "," +
                                         std::to_string(n.y) + " does not point at its target" + of});
        if (plateSeen) {
            const Box p = boxOf(t.nodes[static_cast<size_t>(plate)]);
            if (gapBetween(p, a) > kTipPlateReach)
                faults.push_back({plate, "plate at " + p.text() + " stands " + std::to_string(gapBetween(p, a)) +
                                             " px from its arrow at " + a.text() + of});
        }
        // the pictures it does not point at (the target, and what holds it, left out)
        for (size_t i = 0; i < t.nodes.size(); ++i) {
            const TreeNode& o = t.nodes[i];
            if (o.className != "GroupImage" && o.className != "ElementImage") continue;
            if (!seenPart(t, static_cast<int>(i)) || t.ancestorOfClass(static_cast<int>(i), "TutorialArrow") >= 0) continue;
            const Box b = boxOf(o);
            if (holds(b, target.x + target.w / 2, target.y + target.h / 2)) continue;
            if (share(a, b))
                faults.push_back({arrow, "arrow at " + a.text() + " over the picture " + o.name + " at " + b.text() + of});
        }
        if (!covers) continue;
        // every shown text's drawn lines and caption under its plate or arrow (the target's own
        // text left out for the arrow), and a picture or control under its plate
        for (size_t i = 0; i < t.nodes.size(); ++i) {
            const TreeNode& o = t.nodes[i];
            const int node = static_cast<int>(i);
            if (!seenPart(t, node) || t.ancestorOfClass(node, "TutorialArrow") >= 0) continue;
            std::vector<std::pair<std::string, Box>> shown;
            if (o.hasInk && !o.text.empty()) shown.emplace_back("the text \"" + o.text + "\"", Box{o.inkX, o.inkY, o.inkW, o.inkH});
            if (o.hasCaption) shown.emplace_back("the caption of " + o.name, boxOf(o.caption));
            const bool pressed = o.className.find("Button") != std::string::npos || o.className == "GroupImage" ||
                                 o.className == "ElementImage";
            for (const auto& part : shown) {
                const bool own = gapBetween(part.second, target) == 0 && share(part.second, target);
                if (plateSeen && share(boxOf(t.nodes[static_cast<size_t>(plate)]), part.second))
                    faults.push_back({plate, "plate at " + boxOf(t.nodes[static_cast<size_t>(plate)]).text() + " over " +
                                                 part.first + " at " + part.second.text() + of});
                if (!own && share(a, part.second))
                    faults.push_back({arrow, "arrow at " + a.text() + " over " + part.first + " at " + part.second.text() + of});
            }
            if (pressed && plateSeen && share(boxOf(t.nodes[static_cast<size_t>(plate)]), boxOf(o)))
                faults.push_back({plate, "plate at " + boxOf(t.nodes[static_cast<size_t>(plate)]).text() + " over " + o.name +
                                             " (" + o.className + ") at " + boxOf(o).text() + of});
        }
    }
    return faults;
}

std::string tipPlacementText(const WidgetTree& t) {
    std::string out;
    for (const TipFault& f : tipPlacementFaults(t, true)) out += f.what + "\n";
    return out;
}
