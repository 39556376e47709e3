#pragma once
// The program's listing of the widgets on screen (reagent --widget-tree, format in
// gui/WidgetTreeDump.h) read back for end-to-end tests: which page is current, which widgets
// are shown where, with what opacity and text.
#include <string>
#include <vector>

struct TreeNode {
    int depth = 0;
    int parent = -1;  // index of the parent line, -1 for a root
    std::string name, className, text;
    int x = 0, y = 0, w = 0, h = 0;  // window pixels
    float alpha = 0;
    bool shown = false;
    bool enabled = true;  // false for a button listed as "disabled"
    bool active = false;  // a button listed as "active" (the chosen tab)
    bool turned = false;  // drawn turned by an angle: its boxes are the upright ones around it
    bool list = false;    // a scrolled list: its items are seen inside its box only
    std::string missingPicture;  // the picture file an image widget should show and has not
    // a box in window pixels
    struct Box {
        int x = 0, y = 0, w = 0, h = 0;
    };
    // a widget that draws a text of its own (an element picture's name): where it may be drawn
    bool hasCaption = false;
    Box caption;
    // a scrolled list that drew its arrow hinting at more below: where
    bool hasScrollArrow = false;
    Box scrollArrow;
    // a list: the part it draws its items in (above the arrow's strip while it shows the arrow)
    bool hasCut = false;
    Box cut;
    // a tutorial tip: the box it points at and the region (a pane, else the window) its
    // plate stands in
    bool hasTip = false;
    Box pointsAt, tipRegion;
    // a text widget that has drawn its text: the box the drawn lines cover, and the lines
    bool hasInk = false;
    int inkX = 0, inkY = 0, inkW = 0, inkH = 0;
    std::vector<std::string> lines;

    int centreX() const { return x + w / 2; }
    int centreY() const { return y + h / 2; }
    // Shown with an opacity a player notices.
    bool seen() const { return shown && alpha > 0.05f && w > 0 && h > 0; }
    bool overlaps(const TreeNode& other) const;
};

class Widget;

// The program's listing of a page of one widget and all below it, on a screen of scale 1
// (window pixels are the layout's units).
std::string listWidgets(Widget* root, const std::string& page);

class WidgetTree {
public:
    // An unreadable text gives an empty tree (no page, no nodes).
    static WidgetTree parse(const std::string& text);

    std::string page;
    std::vector<TreeNode> nodes;

    bool isUnder(int node, int ancestor) const;
    // The first node named so below the ancestor (-1: anywhere); -1 when there is none.
    int find(const std::string& name, int ancestor = -1) const;
    // Every node of the class below the ancestor (-1: anywhere), in listing order.
    std::vector<int> ofClass(const std::string& className, int ancestor = -1) const;
    // The nearest ancestor of the class, -1 when there is none.
    int ancestorOfClass(int node, const std::string& className) const;
};

// A scrolled list's arrow hinting at more below that is wrong where it stands: the list's node
// and what is wrong, in window pixels.
struct ScrollArrowFault {
    int list = -1;
    std::string what;
};
// The arrows of the shown lists against their rows (a list's items, listed as its children;
// those not shown left out): an arrow while no row reaches below the part the list draws its
// rows in (its cut:, else its box), so the list shows its end; an arrow over that part, or over
// a row as drawn (its box cut to that part), by a pixel or more.
std::vector<ScrollArrowFault> scrollArrowFaults(const WidgetTree& tree);

// "fire2" -> "fire": the element of a play-field picture named after it and its cell.
std::string elementOfPictureName(const std::string& name);
// The first whole number in a text, markup ("{{color=...}}") left out; -1 when there is none.
int firstNumberIn(const std::string& text);
