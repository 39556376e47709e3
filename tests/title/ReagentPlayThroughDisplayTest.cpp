// The demo's first episode played end to end in each window shape the data has (16:9, 4:3 and
// portrait), one program start per shape in a working folder of its own, with real X input:
// Play and Continue on the main menu, then every reaction of a path to the episode's target (the sun),
// each by opening the groups of its two elements and dragging one onto the other (in portrait
// the first pair by two taps). The pages that follow each reaction are passed as a player
// would, with a click; the play field "Groups" must come back every time.
//
// After every reaction the test reads the screen through the program's widget listing
// (--widget-tree, written on F12) and screenshots: the element count of the save (and of the
// status bar, where there is one, which also counts the first elements of a game the flow
// moves on to) grew by the reaction's new elements; no closed-group
// picture lies over an open pane; the frame of every open landscape pane is drawn; the
// result page's title and element picture stand out from the page; the elements of the open
// panes carry their captions. What the reactions give, and where the game flow goes after
// them, comes from the game data itself (qz_gamedump --play and --flow).
//
// With QZ_PLAY_SHOTS set to a folder, the screenshots of the result pages and of the play
// field after each reaction are kept there.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>
#include <unistd.h>

#include <FreeImage.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameClock.h"
#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "TempDir.h"
#include "WidgetTree.h"
#include "utils/json/JsonDocument.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

struct Shape {
    const char* name;
    int width, height;
    bool portrait;
};

const Shape kShapes[] = {
    {"Landscape", 1366, 768, false},
    {"FourThree", 1024, 768, false},
    {"Portrait", 432, 768, true},
};

// The first episode and a path to its target: "air, fire" gives energy, "energy, fire" the sun.
const char* const kEpisode = "main_game_1";
const std::vector<std::vector<std::string>> kPath = {{"air", "fire"}, {"energy", "fire"}};

void pause(int ms) { waitGameMs(ms); }

// --- what the game data says the path gives ------------------------------------------------

struct PathStep {
    std::vector<std::string> newElements;
    // the game flow moves on to another game after the reaction (whose first elements then
    // count too)
    bool movesOn = false;
};

struct PathFacts {
    std::vector<PathStep> steps;
    std::map<std::string, std::string> groupOf;  // element -> group, of every element opened
    bool ok = false;
    // the tool's run that gave no answer (its exit status and standard error), when one did not
    std::string toolFailure;
};

PathFacts readPathFacts() {
    std::string command = "cd '" + std::string(QZ_SOURCE_DIR) + "' && '" + QZ_BINARY_DIR +
                          "/tools/gamedump/qz_gamedump' --play ";
    command += kEpisode;
    for (const std::vector<std::string>& pair : kPath) command += " --react " + pair[0] + "," + pair[1];
    command += " data";
    PathFacts facts;
    const ToolRun play = runTool(command);
    if (!play.ok()) {
        facts.toolFailure = play.failure();
        return facts;
    }
    JsonDocument json(play.out);
    JsonValue steps = json.getMember("steps");
    for (int i = 0; i < steps.childCount(); ++i) {
        JsonValue step = steps.getElement(i);
        if (!step.getMember("applied").asBool()) return facts;
        PathStep out;
        JsonValue results = step.getMember("results");
        for (int j = 0; j < results.childCount(); ++j)
            if (results.getElement(j).getMember("new").asBool())
                out.newElements.push_back(results.getElement(j).getMember("name").asString());
        facts.steps.push_back(out);
    }
    JsonValue opened = json.getMember("opened");
    for (int i = 0; i < opened.childCount(); ++i)
        facts.groupOf[opened.getElement(i).getMember("name").asString()] =
            opened.getElement(i).getMember("group").asString();
    // the flow of the games: each reaction, then its pages shown and closed in turn
    std::string script = std::string("game ") + kEpisode + "\n";
    const char* const kAfterReaction[] = {"update", "confirm", "update", "confirm", "update"};
    for (const std::vector<std::string>& pair : kPath) {
        script += "react " + pair[0] + ", " + pair[1] + "\n";
        for (const char* line : kAfterReaction) script += std::string(line) + "\n";
    }
    TempDir dir;
    dir.write("flow.txt", script);
    const ToolRun flowRun = runTool("cd '" + std::string(QZ_SOURCE_DIR) + "' && '" + QZ_BINARY_DIR +
                                    "/tools/gamedump/qz_gamedump' --flow --script '" + dir.file("flow.txt") + "' data");
    if (!flowRun.ok()) {
        facts.toolFailure = flowRun.failure();
        return facts;
    }
    JsonDocument flow(flowRun.out);
    JsonValue lines = flow.getMember("steps");
    const int perStep = 1 + static_cast<int>(sizeof kAfterReaction / sizeof kAfterReaction[0]);
    for (size_t i = 0; i < facts.steps.size(); ++i) {
        JsonValue last = lines.getElement(static_cast<int>(i + 1) * perStep);
        if (last.isAbsent()) return facts;
        facts.steps[i].movesOn = last.getMember("game").asString() != kEpisode;
    }
    facts.ok = facts.steps.size() == kPath.size();
    return facts;
}

// --- pixels ----------------------------------------------------------------------------------

double luminance(const Rgb& c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

int colourDistance(const Rgb& a, const Rgb& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// A screenshot of the window, loaded; unloads itself.
class Shot {
public:
    Shot(const std::string& id, const std::string& path) : path_(path), image_(grabWindow(id, path)) {}
    ~Shot() {
        if (image_) FreeImage_Unload(image_);
    }
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;

    bool ok() const { return image_ != nullptr; }
    const std::string& path() const { return path_; }
    int width() const { return image_ ? static_cast<int>(FreeImage_GetWidth(image_)) : 0; }
    int height() const { return image_ ? static_cast<int>(FreeImage_GetHeight(image_)) : 0; }
    Rgb at(int x, int y) const {
        if (!image_) return Rgb{0, 0, 0};
        x = std::min(std::max(x, 0), width() - 1);
        y = std::min(std::max(y, 0), height() - 1);
        return pixelAt(image_, x, y);
    }

    // Over the box (clipped to the image): the brightest luminance and the share of pixels
    // that differ from the colour by more than the distance.
    struct Area {
        double brightest = 0;
        double differing = 0;
    };
    Area measure(int x0, int y0, int w, int h, const Rgb& against, int distance) const {
        Area area;
        long count = 0, differing = 0;
        for (int y = std::max(y0, 0); y < std::min(y0 + h, height()); ++y) {
            for (int x = std::max(x0, 0); x < std::min(x0 + w, width()); ++x) {
                const Rgb c = pixelAt(image_, x, y);
                area.brightest = std::max(area.brightest, luminance(c));
                if (colourDistance(c, against) > distance) ++differing;
                ++count;
            }
        }
        area.differing = count ? static_cast<double>(differing) / static_cast<double>(count) : 0;
        return area;
    }

    // Rows of the box in which the colour changes sharply at least `edges` times from one
    // pixel to the next: drawn text has many such changes per row, flat pictures few.
    int rowsWithEdges(int x0, int y0, int w, int h, int edges) const {
        int rows = 0;
        for (int y = std::max(y0, 0); y < std::min(y0 + h, height()); ++y) {
            int changes = 0;
            for (int x = std::max(x0, 0) + 1; x < std::min(x0 + w, width()); ++x)
                if (colourDistance(pixelAt(image_, x, y), pixelAt(image_, x - 1, y)) > 60) ++changes;
            if (changes >= edges) ++rows;
        }
        return rows;
    }

private:
    std::string path_;
    FIBITMAP* image_;
};

// --- the program under test ------------------------------------------------------------------

class Session : public OwnedReagentSession {
public:
    explicit Session(const Shape& shape)
        : OwnedReagentSession("1", "run", shape.width, shape.height), shape_(shape) {}

    const std::string& windowId() const { return id(); }
    std::string shotPath(const std::string& name) { return folder().dir.file(name); }
    const Shape& shape() const { return shape_; }
    // Elements of the main game's save (its element list, not its reaction records).
    int savedElements() {
        const std::string save = decodedMainSave(folder().dir);
        const std::string::size_type begin = save.find("<ElementList>"), end = save.find("</ElementList>");
        if (begin == std::string::npos || end == std::string::npos) return 0;
        int count = 0;
        for (std::string::size_type at = save.find("<Element ", begin); at < end; at = save.find("<Element ", at + 1))
            ++count;
        return count;
    }

private:
    Shape shape_;
};

// "page X" lines of the log from the offset on.
std::vector<std::string> pagesFrom(const std::string& log, std::string::size_type offset) {
    std::vector<std::string> pages;
    std::istringstream in(log.substr(std::min(offset, log.size())));
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, 13, "reagent: page") == 0) pages.push_back(line.substr(14));
    return pages;
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// --- the play field ----------------------------------------------------------------------------

// The element pictures a player can see and touch: landscape panes' grids, portrait panels.
std::vector<int> elementPictures(const WidgetTree& t) {
    std::vector<int> out;
    for (int i : t.ofClass("ElementImage")) {
        const TreeNode& n = t.nodes[static_cast<size_t>(i)];
        const bool inPane = t.ancestorOfClass(i, "GroupLandscapeWidgetElements") >= 0 ||
                            t.ancestorOfClass(i, "GroupsDrawer") >= 0;
        if (inPane && n.seen() && !n.name.empty()) out.push_back(i);
    }
    return out;
}

// The picture of the element, in the pane (landscape: "left"/"right"; "" anywhere).
int elementPicture(const WidgetTree& t, const std::string& element, const std::string& pane) {
    const int under = pane.empty() ? -1 : t.find(pane, t.find("game"));
    for (int i : elementPictures(t))
        if (elementOfPictureName(t.nodes[static_cast<size_t>(i)].name) == element && t.isUnder(i, under)) return i;
    return -1;
}

// The open element grid of a landscape pane, -1 when its closed groups show.
int openGrid(const WidgetTree& t, int pane) {
    for (int i : t.ofClass("GroupLandscapeWidgetElements", pane))
        if (t.nodes[static_cast<size_t>(i)].seen()) return i;
    return -1;
}

// Landscape: the pane shows the group of the element (closing the one it shows first).
void openInPane(Session& s, const std::string& pane, const std::string& group, const std::string& element) {
    WidgetTree t = s.tree();
    if (elementPicture(t, element, pane) >= 0) return;
    const int paneNode = t.find(pane, t.find("game"));
    ASSERT_GE(paneNode, 0) << "no pane " << pane;
    if (openGrid(t, paneNode) >= 0) {
        // the group picture at the top of the grid closes it
        const int header = t.find("group", openGrid(t, paneNode));
        ASSERT_GE(header, 0) << "no group picture heading the open grid of " << pane;
        s.click(t.nodes[static_cast<size_t>(header)]);
        t = s.treeWhen([&](const WidgetTree& now) { return openGrid(now, now.find(pane, now.find("game"))) < 0; });
    }
    const int closed = t.find(group, t.find("groups", t.find(pane, t.find("game"))));
    ASSERT_GE(closed, 0) << "no closed group " << group << " in " << pane;
    s.click(t.nodes[static_cast<size_t>(closed)]);
    t = s.treeWhen([&](const WidgetTree& now) { return elementPicture(now, element, pane) >= 0; });
    ASSERT_GE(elementPicture(t, element, pane), 0) << element << " not shown in " << pane;
}

// Portrait: whether the back button shows (one or two panels are open).
bool panelsOpen(const WidgetTree& t) {
    const int back = t.find("back");
    return back >= 0 && t.nodes[static_cast<size_t>(back)].seen();
}

// Portrait: a panel shows the element, opening its group from the field when needed. A tap on
// a group picture opens a panel while at most one is open; with two open it does nothing.
// A tap is repeated when the element has not come. Whether it shows in the end.
bool openInPanel(Session& s, const std::string& group, const std::string& element) {
    WidgetTree t = s.tree();
    if (elementPicture(t, element, "") >= 0) return true;
    for (int attempt = 0; attempt < 3 && elementPicture(t, element, "") < 0; ++attempt) {
        // the group pictures move aside while a panel opens: tap where the picture has come to rest
        TreeNode last;
        t = s.treeWhen([&](const WidgetTree& now) {
            const int at = now.find(group, now.find("groupsdrawer"));
            if (at < 0) return false;
            const TreeNode& n = now.nodes[static_cast<size_t>(at)];
            const bool still = n.seen() && n.x == last.x && n.y == last.y && n.w == last.w && n.h == last.h;
            last = n;
            return still;
        });
        const int picture = t.find(group, t.find("groupsdrawer"));
        EXPECT_GE(picture, 0) << "no group picture " << group << " on the field";
        if (picture < 0) return false;
        const bool wasOpen = panelsOpen(t);
        s.click(t.nodes[static_cast<size_t>(picture)]);
        t = s.treeWhen([&](const WidgetTree& now) { return elementPicture(now, element, "") >= 0; },
                       std::chrono::seconds(wasOpen ? 10 : 6));
    }
    return elementPicture(t, element, "") >= 0;
}

// Portrait: the panels show both elements of the pair. Panels that hide one of them are closed
// first with the back button (the field keeps the panels it had when the reaction ended).
void openPairInPanels(Session& s, const PathFacts& facts, const std::string& a, const std::string& b) {
    for (int round = 0; round < 3; ++round) {
        WidgetTree t = s.tree();
        if (elementPicture(t, a, "") >= 0 && elementPicture(t, b, "") >= 0) return;
        if (panelsOpen(t)) {
            const TreeNode back = t.nodes[static_cast<size_t>(t.find("back"))];
            for (int press = 0; press < 3 && panelsOpen(t); ++press) {
                s.click(back);
                t = s.treeWhen([&](const WidgetTree& now) { return !panelsOpen(now); }, std::chrono::seconds(8));
            }
            ASSERT_FALSE(panelsOpen(t)) << "the back button does not close the panels";
            // the panels' closing motion ends before the field takes taps again
            pause(1000);
        }
        if (openInPanel(s, facts.groupOf.at(a), a)) (void)openInPanel(s, facts.groupOf.at(b), b);
    }
    const WidgetTree t = s.tree();
    ASSERT_TRUE(elementPicture(t, a, "") >= 0 && elementPicture(t, b, "") >= 0)
        << a << " and " << b << " are not both shown in the panels";
}

// --- what the player sees on the play field -----------------------------------------------------

// Landscape: no closed-group picture over an open pane, and the frame of each open pane drawn.
void checkPanes(const WidgetTree& t, const Shot& shot, std::vector<std::string>& problems) {
    const int game = t.find("game");
    for (const char* side : {"left", "right"}) {
        const int pane = t.find(side, game);
        const int grid = openGrid(t, pane);
        if (grid < 0) continue;
        const TreeNode& open = t.nodes[static_cast<size_t>(grid)];
        for (int g : t.ofClass("GroupImage", pane)) {
            const TreeNode& picture = t.nodes[static_cast<size_t>(g)];
            if (t.ancestorOfClass(g, "GroupLandscapeWidgetGroups") >= 0 && picture.seen() && picture.overlaps(open))
                problems.push_back(std::string("the closed group ") + picture.name + " shows over the open " + side +
                                   " pane");
        }
        const int frameNode = t.find("group_frame", grid);
        if (frameNode < 0) {
            problems.push_back(std::string("no frame in the open ") + side + " pane");
            continue;
        }
        const TreeNode& frame = t.nodes[static_cast<size_t>(frameNode)];
        if (!frame.seen() || frame.alpha < 0.9f || frame.w < open.w * 8 / 10 || frame.h < open.h * 8 / 10) {
            problems.push_back(std::string("the frame of the open ") + side + " pane is not drawn whole (" +
                               std::to_string(frame.w) + "x" + std::to_string(frame.h) + ", alpha " +
                               std::to_string(frame.alpha) + ")");
            continue;
        }
        // the frame's face against the pane's border outside it, near the bottom right corner
        // (away from the cells)
        const int margin = frame.x - open.x;
        if (margin < 2) continue;
        const Rgb border = shot.at(open.x + margin / 2, open.y + open.h - margin - 10);
        const Rgb face = shot.at(frame.x + frame.w - 10, frame.y + frame.h - 10);
        if (colourDistance(border, face) < 12)
            problems.push_back(std::string("the frame of the open ") + side + " pane is not drawn (" +
                               colourText(face) + " against the pane's " + colourText(border) + ")");
    }
}

// Portrait: no group picture of the field's column over an open panel.
void checkPanels(const WidgetTree& t, std::vector<std::string>& problems) {
    const int drawer = t.find("groupsdrawer");
    std::vector<TreeNode> panelPictures;
    for (int i : t.ofClass("ElementImage", drawer))
        if (t.nodes[static_cast<size_t>(i)].seen()) panelPictures.push_back(t.nodes[static_cast<size_t>(i)]);
    for (int g : t.ofClass("GroupImage", drawer)) {
        const TreeNode& picture = t.nodes[static_cast<size_t>(g)];
        if (picture.name.empty() || !picture.seen()) continue;  // unnamed: a panel's own picture
        for (const TreeNode& e : panelPictures)
            if (picture.overlaps(e)) {
                problems.push_back("the group picture " + picture.name + " lies over the element " + e.name);
                break;
            }
    }
}

// Every element picture in the open panes carries its caption: a line of text in its lower
// part.
void checkCaptions(const WidgetTree& t, const Shot& shot, std::vector<std::string>& problems) {
    for (int i : elementPictures(t)) {
        const TreeNode& e = t.nodes[static_cast<size_t>(i)];
        const int bandY = e.y + e.h * 7 / 10, bandH = e.h - e.h * 7 / 10;
        const int rows = shot.rowsWithEdges(e.x + e.w / 10, bandY, e.w * 8 / 10, bandH, 6);
        if (rows < 2)
            problems.push_back("no caption drawn on " + elementOfPictureName(e.name) + " (" + std::to_string(rows) +
                               " rows of text at " + std::to_string(e.x) + "," + std::to_string(bandY) + ")");
    }
}

// What the play field shows: the panes (or panels) and the captions of their elements.
void checkPlayField(const Shape& shape, const WidgetTree& t, const Shot& shot, std::vector<std::string>& problems) {
    if (shape.portrait)
        checkPanels(t, problems);
    else
        checkPanes(t, shot, problems);
    checkCaptions(t, shot, problems);
}

// The play field once its animations have ended (or six seconds have passed): its problems
// are reported; answers the last listing. open: groups are open, element pictures must show.
WidgetTree settledPlayField(Session& s, bool open) {
    std::vector<std::string> problems;
    WidgetTree t;
    GameDeadline end(seconds(6));
    do {
        pause(400);
        problems.clear();
        t = s.tree();
        const Shot shot(s.id(), s.shotPath("field.png"));
        if (t.page != "Groups") {
            problems.push_back("the page is " + t.page);
            continue;
        }
        if (open && elementPictures(t).empty()) problems.push_back("no element picture in the open panes");
        checkPlayField(s.shape(), t, shot, problems);
    } while (!problems.empty() && !end.passed());
    for (const std::string& problem : problems) ADD_FAILURE() << problem;
    return t;
}

// Makes the reaction of the pair with real input.
void react(Session& s, const PathFacts& facts, size_t step) {
    const std::string a = kPath[step][0], b = kPath[step][1];
    if (!s.shape().portrait) {
        ASSERT_NO_FATAL_FAILURE(openInPane(s, "left", facts.groupOf.at(a), a));
        ASSERT_NO_FATAL_FAILURE(openInPane(s, "right", facts.groupOf.at(b), b));
        const WidgetTree t = settledPlayField(s, true);
        const int from = elementPicture(t, a, "left"), to = elementPicture(t, b, "right");
        ASSERT_TRUE(from >= 0 && to >= 0);
        s.drag(t.nodes[static_cast<size_t>(from)], t.nodes[static_cast<size_t>(to)]);
        return;
    }
    ASSERT_NO_FATAL_FAILURE(openPairInPanels(s, facts, a, b));
    const WidgetTree t = settledPlayField(s, true);
    const int from = elementPicture(t, a, ""), to = elementPicture(t, b, "");
    ASSERT_TRUE(from >= 0 && to >= 0);
    if (step == 0) {
        // a tap selects, a tap on the second element combines
        s.click(t.nodes[static_cast<size_t>(from)]);
        pause(700);
        s.click(t.nodes[static_cast<size_t>(to)]);
    } else {
        s.drag(t.nodes[static_cast<size_t>(from)], t.nodes[static_cast<size_t>(to)]);
    }
}

// --- the pages after a reaction ------------------------------------------------------------

// A point of the page a player would click to go on: inside its full-page "back" button and
// off every other button and picture; the page's middle when it has none.
void clickOn(Session& s, const WidgetTree& t) {
    const int back = t.find("back");
    std::vector<TreeNode> obstacles;
    for (size_t i = 0; i < t.nodes.size(); ++i) {
        const TreeNode& n = t.nodes[i];
        const bool inBack = back >= 0 && (static_cast<int>(i) == back || t.isUnder(static_cast<int>(i), back));
        if (n.seen() && !inBack &&
            (n.className == "JButton" || n.className == "ElementImage" || n.className == "GroupImage" ||
             n.className == "Label"))
            obstacles.push_back(n);
    }
    if (back >= 0 && t.nodes[static_cast<size_t>(back)].seen()) {
        const TreeNode& area = t.nodes[static_cast<size_t>(back)];
        for (int fy = 9; fy >= 1; --fy) {
            for (int fx = 1; fx <= 9; ++fx) {
                TreeNode spot;
                spot.x = area.x + area.w * fx / 10 - 3;
                spot.y = area.y + area.h * fy / 10 - 3;
                spot.w = spot.h = 7;
                bool free = true;
                for (const TreeNode& o : obstacles) free = free && !spot.overlaps(o);
                if (free) {
                    s.click(spot.centreX(), spot.centreY());
                    return;
                }
            }
        }
    }
    s.click(s.shape().width / 2, s.shape().height * 2 / 3);
}

// The result page stands out: its title is a bright text on the page, its first element
// picture differs clearly from the page around it.
void checkResultPage(Session& s, const WidgetTree& t, size_t step) {
    const std::string name = std::string("result_") + s.shape().name + "_" + std::to_string(step + 1) + ".png";
    Shot shot(s.id(), s.shotPath(name));
    if (!shot.ok()) {
        ADD_FAILURE() << "no screenshot of the result page";
        return;
    }
    if (const char* keep = std::getenv("QZ_PLAY_SHOTS")) runCommand("cp '" + shot.path() + "' '" + keep + "/'");
    const Rgb page = shot.at(3, 3);
    const int title = t.find("title_element");
    if (title < 0) {
        ADD_FAILURE() << "no title on the result page";
        return;
    }
    TreeNode titleNode = t.nodes[static_cast<size_t>(title)];
    EXPECT_TRUE(titleNode.shown && titleNode.alpha > 0.5f) << "the result page's title is not shown";
    EXPECT_FALSE(titleNode.text.empty()) << "the result page's title is empty";
    if (titleNode.h < 10) {
        // a text without a height is drawn centred on its top edge
        titleNode.y -= s.shape().height / 24;
        titleNode.h = s.shape().height / 12;
    }
    const Shot::Area titleArea = shot.measure(titleNode.x, titleNode.y, titleNode.w, titleNode.h, page, 60);
    EXPECT_GE(titleArea.brightest - luminance(page), 100.0)
        << "the title \"" << titleNode.text << "\" hardly stands out from the page (" << colourText(page)
        << ") in " << name;
    int picture = -1;
    // the first element picture of the page (the page is the listing's first node)
    for (int i : t.ofClass("ElementImage", 0))
        if (t.nodes[static_cast<size_t>(i)].seen()) {
            picture = i;
            break;
        }
    if (picture < 0) {
        ADD_FAILURE() << "no element picture shown on the result page";
        return;
    }
    const TreeNode& p = t.nodes[static_cast<size_t>(picture)];
    const Shot::Area pictureArea = shot.measure(p.x, p.y, p.w, p.h, page, 60);
    EXPECT_GE(pictureArea.differing, 0.5) << "the element picture hardly differs from the page in " << name;
    EXPECT_GE(pictureArea.brightest - luminance(page), 100.0) << "the element picture is dark in " << name;
}

// From the reaction to the play field: every page that follows is passed with a click; the
// result page is checked once it has settled.
void passPagesAfterReaction(Session& s, size_t step, std::string::size_type logMark) {
    GameDeadline end(seconds(60));
    bool resultChecked = false;
    std::string last;
    int clicksOnPage = 0;
    while (!end.passed()) {
        const std::vector<std::string> pages = pagesFrom(s.log(), logMark);
        if (pages.empty()) {
            pause(200);
            continue;
        }
        WidgetTree t = s.tree();
        if (t.page == "Groups" && std::find(pages.begin(), pages.end(), "ReactionResult") != pages.end()) return;
        if (t.page == "Reaction" || t.page.empty()) {
            pause(300);  // it hands over on its own
            continue;
        }
        if (t.page != last) {
            last = t.page;
            clicksOnPage = 0;
            pause(1200);  // the page comes in
            t = s.tree();
        }
        if (t.page == "ReactionResult" && !resultChecked) {
            resultChecked = true;
            checkResultPage(s, t, step);
        }
        if (++clicksOnPage > 5) {
            ADD_FAILURE() << "the page " << t.page << " does not let the player go on; pages since the reaction: "
                          << joined(pagesFrom(s.log(), logMark));
            return;
        }
        clickOn(s, t);
        pause(1000);
    }
    ADD_FAILURE() << "the play field did not come back; pages since the reaction: "
                  << joined(pagesFrom(s.log(), logMark));
}

// The whole play-through in one window shape.
void playThrough(const Shape& shape) {
    const auto started = Clock::now();
    const PathFacts facts = readPathFacts();
    ASSERT_EQ(facts.toolFailure, "");
    ASSERT_TRUE(facts.ok) << "the game's data does not play the path";

    Session s(shape);
    ASSERT_TRUE(s.open());
    // the menu may still be coming in: Play and Continue again until the play field comes
    bool playing = false;
    for (int attempt = 0; attempt < 15 && !playing; ++attempt) {
        pressOnMainMenu(s.windowId(), "continue");
        playing = waitForText(s.logPath(), "reagent: page Groups", seconds(2));
    }
    ASSERT_TRUE(playing) << s.log();
    pause(1500);

    int elements = s.savedElements();
    int statusElements = -1;
    for (size_t step = 0; step < kPath.size(); ++step) {
        SCOPED_TRACE(shape.name + std::string(": ") + kPath[step][0] + ", " + kPath[step][1]);
        const std::string::size_type mark = s.log().size();
        {
            const WidgetTree before = s.tree();
            const int value = before.find("value", before.find("status_bar_elements"));
            if (value >= 0) statusElements = firstNumberIn(before.nodes[static_cast<size_t>(value)].text);
        }
        ASSERT_NO_FATAL_FAILURE(react(s, facts, step));
        ASSERT_TRUE(s.waitForPageAfter("Reaction", mark)) << "no reaction: " << joined(pagesFrom(s.log(), mark));
        passPagesAfterReaction(s, step, mark);
        const std::vector<std::string> pages = pagesFrom(s.log(), mark);
        ASSERT_FALSE(pages.empty());
        ASSERT_EQ(pages.back(), "Groups") << joined(pages);

        // the counts grew by the new elements
        const int added = static_cast<int>(facts.steps[step].newElements.size());
        EXPECT_EQ(s.savedElements(), elements + added) << "new: " << joined(facts.steps[step].newElements);
        elements += added;
        // the panes and captions once the play field has settled, and the status bar's count
        const WidgetTree t = settledPlayField(s, false);
        const int value = t.find("value", t.find("status_bar_elements"));
        if (value >= 0 && statusElements >= 0) {
            const std::string& text = t.nodes[static_cast<size_t>(value)].text;
            // a step that moves on to the next game shows that game's own count
            if (facts.steps[step].movesOn)
                EXPECT_GT(firstNumberIn(text), 0) << "the status bar says " << text;
            else
                EXPECT_EQ(firstNumberIn(text), statusElements + added) << "the status bar says " << text;
        }
        if (const char* keep = std::getenv("QZ_PLAY_SHOTS"))
            runCommand("cp '" + s.shotPath("field.png") + "' '" + keep + "/groups_" + shape.name + "_" +
                       std::to_string(step + 1) + ".png'");
    }
    std::printf("%s: played in %.1f s\n", shape.name,
                std::chrono::duration<double>(Clock::now() - started).count());
}

TEST(ReagentPlayThrough, Landscape) { playThrough(kShapes[0]); }

TEST(ReagentPlayThrough, FourThree) { playThrough(kShapes[1]); }

TEST(ReagentPlayThrough, Portrait) { playThrough(kShapes[2]); }

}  // namespace
