/*
 * Reads a tab-separated widget listing into a flat vector of nodes and answers questions about it.
 * The nodes keep the listing's order and refer to their parents by index, so a parent comes before
 * its children and everything below a node follows it as one run of deeper nodes. The searches
 * climb the parent indices, while scrollArrowFaults uses that run to know where a list's items
 * end. Indices are plain positions in the vector, so they hold only as long as it is not
 * reordered.
 */
#include "WidgetTree.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "graphics/ScreenScale.h"
#include "gui/WidgetTreeDump.h"

std::string listWidgets(Widget* root, const std::string& page) {
    ScreenScale screen;
    screen.fitScale = 1.0f;
    screen.baseFactor = 1.0f;
    return dumpWidgetTree(page, &root, 1, screen);
}

// Edges that only touch do not count: with x 0, w 10 against x 10, the test 10 < 10 fails.
bool TreeNode::overlaps(const TreeNode& o) const {
    return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
}

namespace {

// Empty fields are kept, because parse finds its columns by position: "a", two tabs and "b" give
// three fields, the middle one empty.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

}  // namespace

// The first line must carry the page name. Each later line becomes one node, its depth taken from
// the indentation and its parent from the last node seen one level up.
WidgetTree WidgetTree::parse(const std::string& text) {
    WidgetTree tree;
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line.compare(0, 5, "page\t") != 0) return tree;
    tree.page = line.substr(5);
    std::vector<int> open;  // the last node of each depth
    while (std::getline(in, line)) {
        std::string::size_type spaces = line.find_first_not_of(' ');
        if (spaces == std::string::npos) continue;
        const std::vector<std::string> f = splitTabs(line.substr(spaces));
        // The name, the class, four box numbers, the opacity and the shown mark are required; the
        // columns after them are optional. A shorter line is skipped and leaves the parent
        // bookkeeping as it was.
        if (f.size() < 8) continue;
        TreeNode node;
        // Two spaces make one level, so four leading spaces give depth 2.
        node.depth = static_cast<int>(spaces / 2);
        node.name = f[0];
        node.className = f[1];
        node.x = std::atoi(f[2].c_str());
        node.y = std::atoi(f[3].c_str());
        node.w = std::atoi(f[4].c_str());
        node.h = std::atoi(f[5].c_str());
        node.alpha = static_cast<float>(std::atof(f[6].c_str()));
        node.shown = f[7] == "1";
        if (f.size() > 8) node.text = f[8];
        if (f.size() > 9) {
            std::istringstream flags(f[9]);
            // Flags are split at white space, so a flag's value ends at its first space. Unknown
            // flags are passed over.
            for (std::string flag; flags >> flag;) {
                if (flag == "disabled") node.enabled = false;
                if (flag == "active") node.active = true;
                if (flag == "turned") node.turned = true;
                if (flag == "list") node.list = true;
                if (flag.compare(0, 11, "no_picture:") == 0) node.missingPicture = flag.substr(11);
                // The has... mark is set only when all four numbers were read. A partly read box
                // may leave some of its fields filled, so callers must test the mark before using
                // the box.
                if (flag.compare(0, 8, "caption:") == 0 &&
                    std::sscanf(flag.c_str() + 8, "%d,%d,%d,%d", &node.caption.x, &node.caption.y, &node.caption.w,
                                &node.caption.h) == 4)
                    node.hasCaption = true;
                if (flag.compare(0, 4, "cut:") == 0 &&
                    std::sscanf(flag.c_str() + 4, "%d,%d,%d,%d", &node.cut.x, &node.cut.y, &node.cut.w, &node.cut.h) == 4)
                    node.hasCut = true;
                if (flag.compare(0, 10, "points_at:") == 0 &&
                    std::sscanf(flag.c_str() + 10, "%d,%d,%d,%d", &node.pointsAt.x, &node.pointsAt.y, &node.pointsAt.w,
                                &node.pointsAt.h) == 4)
                    node.hasTip = true;
                // This box has no mark of its own: without the flag it stays 0 by 0, which a
                // reader can take as no region given.
                if (flag.compare(0, 11, "tip_region:") == 0)
                    std::sscanf(flag.c_str() + 11, "%d,%d,%d,%d", &node.tipRegion.x, &node.tipRegion.y, &node.tipRegion.w,
                                &node.tipRegion.h);
                if (flag.compare(0, 13, "scroll_arrow:") == 0 &&
                    std::sscanf(flag.c_str() + 13, "%d,%d,%d,%d", &node.scrollArrow.x, &node.scrollArrow.y,
                                &node.scrollArrow.w, &node.scrollArrow.h) == 4)
                    node.hasScrollArrow = true;
            }
        }
        // Column 10 is the box of the drawn lines and the lines themselves start at column 11.
        // With exactly 11 columns begin() + 11 equals end(), so the lines are simply empty.
        if (f.size() > 10 &&
            std::sscanf(f[10].c_str(), "%d,%d,%d,%d", &node.inkX, &node.inkY, &node.inkW, &node.inkH) == 4) {
            node.hasInk = true;
            node.lines.assign(f.begin() + 11, f.end());
        }
        // Shrinking drops the deeper entries of a finished branch, so a later node cannot get a
        // parent from it. Growing fills skipped levels with -1: a node at depth 2 straight after
        // one at depth 0 finds -1 at level 1 and becomes a root.
        open.resize(static_cast<size_t>(node.depth) + 1, -1);
        node.parent = node.depth > 0 ? open[static_cast<size_t>(node.depth) - 1] : -1;
        // The index is taken before push_back, when the size is still the position the node will
        // get.
        open[static_cast<size_t>(node.depth)] = static_cast<int>(tree.nodes.size());
        tree.nodes.push_back(node);
    }
    return tree;
}

// Climbs from the node's parent, so a node is not under itself. A negative ancestor means the
// whole tree and accepts any node.
bool WidgetTree::isUnder(int node, int ancestor) const {
    if (ancestor < 0) return true;
    for (int at = node >= 0 ? nodes[static_cast<size_t>(node)].parent : -1; at >= 0;
         at = nodes[static_cast<size_t>(at)].parent)
        if (at == ancestor) return true;
    return false;
}

int WidgetTree::find(const std::string& name, int ancestor) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name && isUnder(static_cast<int>(i), ancestor)) return static_cast<int>(i);
    return -1;
}

std::vector<int> WidgetTree::ofClass(const std::string& className, int ancestor) const {
    std::vector<int> found;
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].className == className && isUnder(static_cast<int>(i), ancestor))
            found.push_back(static_cast<int>(i));
    return found;
}

// The climb starts at the parent: a node that is itself of the class does not count. A negative
// node gives -1.
int WidgetTree::ancestorOfClass(int node, const std::string& className) const {
    for (int at = node >= 0 ? nodes[static_cast<size_t>(node)].parent : -1; at >= 0;
         at = nodes[static_cast<size_t>(at)].parent)
        if (nodes[static_cast<size_t>(at)].className == className) return at;
    return -1;
}

namespace {

struct Area {
    int x = 0, y = 0, w = 0, h = 0;
    // For areas that lie apart the result has a negative width or height, which empty() reports.
    // For example x 0, w 10 cut with x 15, w 5 gives left 15 and width 10 - 15 = -5.
    Area cut(const Area& o) const {
        const int left = std::max(x, o.x), top = std::max(y, o.y);
        return Area{left, top, std::min(x + w, o.x + o.w) - left, std::min(y + h, o.y + o.h) - top};
    }
    bool empty() const { return w <= 0 || h <= 0; }
    std::string text() const {
        return std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" + std::to_string(h);
    }
};

Area areaOf(const TreeNode::Box& b) { return Area{b.x, b.y, b.w, b.h}; }

}  // namespace

// Each shown list with a scroll arrow is compared with its direct children. It can yield up to two
// faults: one for an arrow with nothing more below, one for an arrow drawn over the rows.
std::vector<ScrollArrowFault> scrollArrowFaults(const WidgetTree& tree) {
    std::vector<ScrollArrowFault> faults;
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        const TreeNode& list = tree.nodes[i];
        if (!list.shown || !list.hasScrollArrow) continue;
        const int at = static_cast<int>(i);
        const Area arrow = areaOf(list.scrollArrow);
        const Area rows = list.hasCut ? areaOf(list.cut) : Area{list.x, list.y, list.w, list.h};
        // a row listed whole reaches below the rows' part (a pixel of rounding aside) while
        // there is more below; a row squeezed into it ends at its foot
        bool below = false;
        std::string over;
        // The list's descendants are the deeper nodes right after it, so the first node at its
        // depth or above ends the scan. The parent test below then keeps the direct children only.
        for (size_t r = i + 1; r < tree.nodes.size() && tree.nodes[r].depth > list.depth; ++r) {
            const TreeNode& row = tree.nodes[r];
            if (row.parent != at || !row.shown || row.w <= 0 || row.h <= 0) continue;
            // With a rows' part ending at 300, a row ending at 301 is still taken as rounding, and
            // one ending at 302 counts as below.
            if (row.y + row.h > rows.y + rows.h + 1) below = true;
            const Area drawn = Area{row.x, row.y, row.w, row.h}.cut(rows);
            // Only the part of a row inside the rows' part can be covered, so the row is cut
            // first. The first row hit is the one reported.
            if (over.empty() && !drawn.empty() && !drawn.cut(arrow).empty())
                over = "over the row \"" + row.name + "\" drawn at " + drawn.text();
        }
        const std::string where = "the scroll arrow at " + arrow.text();
        // A list without usable rows ends up here too, since nothing set the mark.
        if (!below)
            faults.push_back(ScrollArrowFault{at, where + " while the list shows its end (no row below its rows' part " +
                                                      rows.text() + ")"});
        // A row hit already implies the arrow lies over the rows' part, so the wider fault is
        // given only when no row was hit.
        if (!over.empty())
            faults.push_back(ScrollArrowFault{at, where + " " + over});
        else if (!rows.cut(arrow).empty())
            faults.push_back(ScrollArrowFault{at, where + " over the list's rows' part " + rows.text()});
    }
    return faults;
}

// Strips digits from the end only, so digits inside a name stay; a name of digits alone gives an
// empty text.
std::string elementOfPictureName(const std::string& name) {
    std::string::size_type end = name.size();
    while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1]))) --end;
    return name.substr(0, end);
}

// Copies the text without its markup, then reads from the first digit. "{{color=3}}5 of 9" gives
// 5, because the 3 goes with the markup. A minus sign is not looked at.
int firstNumberIn(const std::string& text) {
    std::string plain;
    for (std::string::size_type i = 0; i < text.size();) {
        if (text.compare(i, 2, "{{") == 0) {
            const std::string::size_type close = text.find("}}", i);
            // Markup that is never closed hides the rest of the text, so only what came before it
            // is searched.
            if (close == std::string::npos) break;
            i = close + 2;
            continue;
        }
        plain += text[i++];
    }
    const std::string::size_type digit = plain.find_first_of("0123456789");
    return digit == std::string::npos ? -1 : std::atoi(plain.c_str() + digit);
}
