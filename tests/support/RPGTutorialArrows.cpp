#include "RPGTutorialArrows.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

// The picture of a shown tutorial arrow (its child "arrow"; the arrow itself may have no
// height), or the arrow when it has none; -1 for an arrow not seen.
int rpgTutorialArrowPicture(const WidgetTree& t, int arrow) {
    const TreeNode& node = t.nodes[static_cast<std::size_t>(arrow)];
    if (!node.shown || node.alpha <= 0.05f) return -1;
    const int picture = t.find("arrow", arrow);
    if (picture >= 0 && t.nodes[static_cast<std::size_t>(picture)].seen()) return picture;
    return node.seen() ? arrow : -1;
}

}  // namespace

int rpgTutorialArrow(const WidgetTree& t, const std::string& name) {
    for (int i : t.ofClass("TutorialArrow")) {
        if (t.nodes[static_cast<std::size_t>(i)].name != name) continue;
        const int picture = rpgTutorialArrowPicture(t, i);
        if (picture >= 0) return picture;
    }
    return -1;
}

int rpgTutorialChestArrow(const WidgetTree& t) {
    // the arrows of the steps that point at buttons of the world and its pages
    static const char* const buttons[] = {"arrow_boost",     "arrow_heal", "arrow_bottle_health", "arrow_back",
                                          "arrow_zone",      "arrow_inventory", "arrow_shop",     "arrow_inc_attack"};
    for (int i : t.ofClass("TutorialArrow")) {
        const std::string& name = t.nodes[static_cast<std::size_t>(i)].name;
        if (std::find(std::begin(buttons), std::end(buttons), name) != std::end(buttons)) continue;
        const int picture = rpgTutorialArrowPicture(t, i);
        if (picture >= 0) return picture;
    }
    return -1;
}

int rpgTutorialChestNear(const WidgetTree& t, const TreeNode& arrow) {
    int best = -1;
    int distance = 1 << 30;
    for (int chest : t.ofClass("rpg::RPGItemChest")) {
        const int body = t.find("body", chest);
        const TreeNode& node = t.nodes[static_cast<std::size_t>(body >= 0 ? body : chest)];
        const int d = std::abs(node.centreX() - arrow.centreX());
        if (d < distance) {
            distance = d;
            best = body >= 0 ? body : chest;
        }
    }
    return best;
}

int rpgBoxOverWorldButton(const WidgetTree& t) {
    for (int box : t.ofClass("JMessageBox")) {
        if (!t.nodes[static_cast<std::size_t>(box)].seen()) continue;
        const int button = t.find("middle", box);
        if (button >= 0 && t.nodes[static_cast<std::size_t>(button)].seen()) return button;
    }
    return -1;
}
