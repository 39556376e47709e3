/*
 * Runs the game's program as a child process in a ReagentFolder and drives it from a test: input
 * goes in through the X display, and answers come back through the log, the widget listing's file
 * and the frame count of the game clock. The constructor starts the program; open() or openHeld()
 * must then succeed before any input, since they find the window id it goes to. The program either
 * runs freely, with tree() asking for listings by key, or is held at frames named in a hold file,
 * which the held calls move on. Both ways number their listings from trees_ and look for the
 * answers with logHolds, whose place in the log they share.
 */
#include "ReagentSession.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "GameClock.h"
#include "HarnessProbe.h"
#include "ScopedEnvironment.h"
#include "XDriver.h"

using std::chrono::seconds;

void pauseMs(int ms) { waitGameMs(ms); }

// The program starts here, not in open(), so a failed start shows only when open() or openHeld()
// looks at child_.
ReagentSession::ReagentSession(ReagentFolder& folder, const std::string& name, int width, int height)
    : folder_(folder), log_(folder.dir.file(name + ".log")), treeFile_(folder.dir.file(name + "_tree.txt")) {
    // the test's hold file, or one of the session's own, missing: the program runs by itself
    const char* named = std::getenv("QZ_TEST_CLOCK_HOLD");
    // An empty variable counts as none, so the session then makes a hold file of its own.
    if (named && *named) {
        hold_ = named;
    } else {
        hold_ = folder.dir.file(name + "_hold.txt");
        // A file left by an earlier session of the same name would hold the new program at an old
        // frame.
        std::remove(hold_.c_str());
    }
    // Set before the child is made, as a process gets its environment when it starts.
    ScopedEnvironment held("QZ_TEST_CLOCK_HOLD", hold_);
    child_.reset(new ChildProcess(folder.command("--windowed " + std::to_string(width) + "x" + std::to_string(height) +
                                                 " --widget-tree '" + treeFile_ + "'"),
                                  log_));
}

WidgetTree ReagentSession::heldShot(const std::string& path, FIBITMAP*& shot) {
    // held after the listing's frame: the window shows that frame until the hold is let go
    WidgetTree t = heldTree(hold_);
    shot = running() ? grabWindow(id_, path) : nullptr;
    // Let go even when no picture came, so the program runs on for the rest of the test.
    release(hold_);
    if (!shot) ADD_FAILURE() << "no picture of the window at the listing's frame";
    return t;
}

::testing::AssertionResult ReagentSession::open(std::chrono::milliseconds settle) {
    if (!folder_.ok || !child_ || !child_->started())
        return ::testing::AssertionFailure() << "the program did not start";
    // The window is looked for only after the splash, and the log in the failure shows how far the
    // program came.
    if (!waitForText(log_, "reagent: splash done", seconds(60)))
        return ::testing::AssertionFailure() << "no splash end\n" << readWholeFile(log_);
    id_ = findReagentWindow();
    if (id_.empty()) return ::testing::AssertionFailure() << "no window";
    xdriver::raise(id_);
    waitGameMs(static_cast<int>(settle.count()));
    return ::testing::AssertionSuccess();
}

// Afterwards running() is false and pid() and exitCode() give -1, so an exit code is to be asked
// for before this; the log can still be read.
void ReagentSession::close() { child_.reset(); }

// Stops the program for up to the given number of looks, each at a later frame than the last. The
// frames need not follow one another: if the count has gone from 100 to 103 by the time it is
// read, the next look waits for 104. False when no look succeeded or the frames ended.
bool ReagentSession::lookAtEachFrame(int frames, const std::function<bool()>& look) {
    if (!child_ || !child_->started()) return false;
    gameclock::Reading r;
    if (!gameclock::read(r)) return false;
    uint64_t last = r.frames;
    for (int frame = 0; frame < frames; ++frame) {
        if (!reachFrame(last + 1, last)) return false;
        ::kill(child_->pid(), SIGSTOP);
        const bool seen = look();
        ::kill(child_->pid(), SIGCONT);
        if (seen) return true;
    }
    return false;
}

// True once the frame count is at or past the frame, so a frame already behind returns at once.
// The hold stays in force until a later one replaces it or release() removes it.
bool ReagentSession::holdAt(const std::string& hold, uint64_t frame) {
    if (!child_ || !child_->started() || !writeHold(hold, std::to_string(frame))) return false;
    uint64_t reached = 0;
    return reachFrame(frame, reached);
}

bool ReagentSession::writeHold(const std::string& hold, const std::string& text) {
    // written whole: a file read half-written would let the program run
    const std::string part = hold + ".part";
    std::ofstream out(part, std::ios::trunc);
    out << text << "\n";
    out.close();
    // Closing first brings a failed flush into the stream's state; the old hold then stays in
    // place, as the rename is not reached.
    return out && std::rename(part.c_str(), hold.c_str()) == 0;
}

// Asks for a listing through the hold file instead of a key: for frame 120 and listing 4 the file
// says "120 tree 4", and the answer is the log line ending in "widget tree 4". The line break in
// the mark keeps listing 1 from matching listing 12. The number is used up even when the listing
// fails.
WidgetTree ReagentSession::heldListing(const std::string& hold, uint64_t frame) {
    const std::string mark = "reagent: widget tree " + std::to_string(++trees_) + "\n";
    uint64_t reached = 0;
    if (!child_ || !child_->started() || !writeHold(hold, std::to_string(frame) + " tree " + std::to_string(trees_)) ||
        !reachFrame(frame, reached)) {
        // A program that has ended gives just an empty tree; the test fails here only when it
        // still runs without reaching the frame.
        if (running()) ADD_FAILURE() << "the program is not held at frame " << frame;
        return WidgetTree();
    }
    // the program writes it as it waits at that frame (a ceiling far above what a loaded
    // machine needs)
    const auto ceiling = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!logHolds(mark)) {
        if (!running() || std::chrono::steady_clock::now() >= ceiling) {
            if (running()) ADD_FAILURE() << "no widget tree " << trees_ << " at the held frame " << frame;
            return WidgetTree();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return WidgetTree::parse(readWholeFile(treeFile_));
}

// Gives in reached the count actually read, which may be above the frame asked for; on false it is
// left as it was.
bool ReagentSession::reachFrame(uint64_t frame, uint64_t& reached) {
    // however long the machine takes to draw the frames (a ceiling far above that)
    const auto ceiling = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    gameclock::Reading r;
    while (!(gameclock::read(r) && r.frames >= frame)) {
        // Looked at only after the count, so a program that drew the frame and then ended still
        // counts as having reached it.
        if (!running() || std::chrono::steady_clock::now() >= ceiling) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    reached = r.frames;
    return true;
}

void ReagentSession::release(const std::string& hold) { std::remove(hold.c_str()); }

// With the count at 100, the listing is of frame 101 and the program is then held at 102.
WidgetTree ReagentSession::heldTree(const std::string& hold) {
    const uint64_t frame = heldFrame();
    if (!running()) {
        ADD_FAILURE() << "the program is not held at its next frame";
        return WidgetTree();
    }
    // the listing of the next frame, then one frame more, as the key F12 sent there gave it
    WidgetTree t = heldListing(hold, frame + 1);
    if (!holdAt(hold, frame + 2) && running()) ADD_FAILURE() << "the program is not held after its listing";
    return t;
}

::testing::AssertionResult ReagentSession::openHeld(const std::string& hold) {
    // Unlike open(), this leaves the program held when it succeeds, at the frame where the
    // splash's end was found in the log.
    if (!folder_.ok || !child_ || !child_->started())
        return ::testing::AssertionFailure() << "the program did not start";
    // the splash's frames, one at a time (the splash of a test start lasts a few seconds of the
    // game's time; a ceiling far above it)
    bool done = false;
    // The log is read before each step, so no further frame is drawn once the line is there.
    for (int step = 0; step < 2000 && !(done = logHolds("reagent: splash done")); ++step)
        if (!holdAt(hold, heldFrame() + 1)) return ::testing::AssertionFailure() << "no splash end\n" << readWholeFile(log_);
    if (!done) return ::testing::AssertionFailure() << "no splash end within 2000 frames\n" << readWholeFile(log_);
    id_ = findReagentWindow();
    if (id_.empty()) return ::testing::AssertionFailure() << "no window";
    xdriver::raise(id_);
    return ::testing::AssertionSuccess();
}

// 0 when the clock cannot be read, as before the program's first report; a hold one frame on then
// asks for frame 1.
uint64_t ReagentSession::heldFrame() const {
    gameclock::Reading r;
    return gameclock::read(r) ? r.frames : 0;
}

// Lists the very frame the program is held at, where heldTree lists the next: held at 50, it gives
// frame 50 and moves the hold to 51. After a failed listing, which comes back empty, the hold is
// not moved on.
WidgetTree ReagentSession::heldFrameTree(const std::string& hold) {
    const uint64_t frame = heldFrame();
    WidgetTree t = heldListing(hold, frame);
    if (!t.nodes.empty() || !t.page.empty()) holdAt(hold, frame + 1);
    return t;
}

// Held at 50, the pointer moves, the program draws on to 52, and the button is pressed there. The
// program is still held on return, so the caller must move the hold on for the game to act on the
// press.
bool ReagentSession::heldClick(const std::string& hold, const TreeNode& node) {
    // the move and the press two frames apart, as clickAt sends them
    pointerTo(id_, node.centreX(), node.centreY());
    if (!holdAt(hold, heldFrame() + 2)) return false;
    xdriver::click(1);
    return running();
}

int ReagentSession::pid() const { return child_ && child_->started() ? child_->pid() : -1; }

// Gives what waitForExit gives, or -1 when no program was started.
int ReagentSession::signalAndWait(int signal, std::chrono::milliseconds timeout) {
    if (!child_ || !child_->started()) return -1;
    ::kill(child_->pid(), signal);
    return child_->waitForExit(timeout);
}

bool ReagentSession::running() { return child_ && child_->running(); }

int ReagentSession::exitCode(std::chrono::milliseconds wait) { return child_ ? child_->waitForExit(wait) : -1; }

double ReagentSession::cpuSeconds() const {
    if (!child_ || !child_->started()) return 0;
    // the program's own line of /proc: after its name in brackets, the 14th and 15th fields
    // are its user and system time in clock ticks
    const std::string stat = readWholeFile("/proc/" + std::to_string(child_->pid()) + "/stat");
    // The last bracket, as the program's name may itself hold brackets or spaces.
    const std::string::size_type name = stat.rfind(')');
    if (name == std::string::npos) return 0;
    std::istringstream fields(stat.substr(name + 1));
    std::string field;
    unsigned long long user = 0, system = 0;
    // The first field after the name is number 3 of the line, so the count starts there.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) user = std::strtoull(field.c_str(), nullptr, 10);
        if (i == 15) system = std::strtoull(field.c_str(), nullptr, 10);
    }
    const long ticks = ::sysconf(_SC_CLK_TCK);
    // For example, 250 user and 50 system ticks at 100 ticks a second make 3.0 seconds.
    return ticks > 0 ? static_cast<double>(user + system) / static_cast<double>(ticks) : 0;
}

WidgetTree ReagentSession::tree() {
    const std::string mark = "reagent: widget tree " + std::to_string(++trees_) + "\n";
    xdriver::key(id_, "F12");
    // the answer comes at the program's next frame: the wait is counted in its frames (a
    // program whose frames stand still, as while it loads a page on a busy machine, is waited
    // for as long as it runs), and ends when it ends
    FrameDeadline deadline(kTreeFrames);
    bool answered = false;
    while (!(answered = logHolds(mark))) {
        if (deadline.passed() || !running()) {
            // One more look, for a line written between the last look and the program's end or the
            // deadline.
            answered = logHolds(mark);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!answered) {
        ADD_FAILURE() << "no widget tree " << trees_;
        return WidgetTree();
    }
    return WidgetTree::parse(readWholeFile(treeFile_));
}

// Gives the last listing even when the time ran out, so the caller must test the condition again
// on the result, as clickUntilShown does.
WidgetTree ReagentSession::treeWhen(const std::function<bool(const WidgetTree&)>& done,
                                    std::chrono::milliseconds timeout) {
    GameDeadline deadline(timeout);
    WidgetTree t = tree();
    while (!done(t) && !deadline.passed()) {
        pauseMs(200);
        t = tree();
    }
    return t;
}

void ReagentSession::click(int x, int y) { clickAt(id_, x, y); }

void ReagentSession::click(const TreeNode& node) { click(node.centreX(), node.centreY()); }

void ReagentSession::drag(const TreeNode& from, const TreeNode& to) {
    pointerTo(id_, from.centreX(), from.centreY());
    // (a frame between the move and the press, as in clickAt)
    pauseMs(110);
    xdriver::buttonDown(1);
    // Six points on the way and then the target itself, so the game sees a movement and not one
    // jump: from x 100 to 170 the pointer passes 110, 120 and so on to 160. The product comes
    // before the division, which would otherwise round each step to nothing.
    for (int i = 1; i <= 6; ++i) {
        pauseMs(120);
        pointerTo(id_, from.centreX() + (to.centreX() - from.centreX()) * i / 7,
                  from.centreY() + (to.centreY() - from.centreY()) * i / 7);
    }
    pauseMs(120);
    pointerTo(id_, to.centreX(), to.centreY());
    // The pointer rests on the target before the button goes up, so that the game has seen it
    // there.
    pauseMs(300);
    xdriver::buttonUp(1);
}

void ReagentSession::key(const std::string& name) {
    xdriver::key(id_, name);
}

// Waits until two sightings of the node give the same position, so a click does not miss a widget
// that is still sliding in. The index returned belongs to the listing left in t and to no later
// one.
int ReagentSession::waitSteady(WidgetTree& t, const std::string& page, const std::string& name,
                               const std::string& under) {
    GameDeadline deadline(seconds(20));
    int lastX = -1, lastY = -1;
    while (!deadline.passed()) {
        t = tree();
        const int parent = under.empty() ? -1 : t.find(under);
        // When the parent is named but not there, the node counts as missing; it is not looked for
        // in the whole tree, where another of its name could match.
        const int node = (under.empty() || parent >= 0) ? t.find(name, parent) : -1;
        if ((page.empty() || t.page == page) && node >= 0 && t.nodes[static_cast<size_t>(node)].seen()) {
            const TreeNode& n = t.nodes[static_cast<size_t>(node)];
            if (n.x == lastX && n.y == lastY) return node;
            lastX = n.x;
            lastY = n.y;
        }
        pauseMs(250);
    }
    return -1;
}

// On false x and y are left as they were.
bool ReagentSession::settledCentre(const std::string& page, const std::string& name, const std::string& under, int& x,
                                   int& y) {
    WidgetTree t;
    const int node = waitSteady(t, page, name, under);
    if (node < 0) return false;
    x = t.nodes[static_cast<size_t>(node)].centreX();
    y = t.nodes[static_cast<size_t>(node)].centreY();
    return true;
}

bool ReagentSession::clickWhenShown(const std::string& page, const std::string& name, const std::string& under) {
    WidgetTree t;
    const int node = waitSteady(t, page, name, under);
    if (node < 0) return false;
    click(t.nodes[static_cast<size_t>(node)]);
    return true;
}

// Up to three clicks, as one may be lost; it gives up at once when the button itself no longer
// comes to rest on its page.
bool ReagentSession::clickUntilShown(const std::string& page, const std::string& name, const std::string& under,
                                     const std::string& target, std::chrono::milliseconds patience) {
    const auto seen = [&target](const WidgetTree& t) {
        const int node = t.find(target);
        return node >= 0 && t.nodes[static_cast<size_t>(node)].seen();
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!clickWhenShown(page, name, under)) return false;
        if (seen(treeWhen(seen, patience))) return true;
    }
    return false;
}

bool ReagentSession::clickUntilPage(const std::string& page, const std::string& name, const std::string& under,
                                    const std::string& next) {
    // Taken once, before the first click: earlier visits to the page do not count, while a line
    // that comes late from one click still counts after the next.
    const std::size_t before = logSize();
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (!clickWhenShown(page, name, under)) return false;
        if (waitForPageAfter(next, before, seconds(5))) return true;
    }
    return false;
}

// The line break at the end keeps a page from matching another whose name begins the same way.
int ReagentSession::pageCount(const std::string& page) const {
    const std::string line = "reagent: page " + page + "\n";
    const std::string text = log();
    int seen = 0;
    for (std::string::size_type at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++seen;
    return seen;
}

// Counts from the start of the log, so waiting for a second visit needs a count of 2. The log is
// read before the deadline is tested, so even a limit of 0 gets one look.
bool ReagentSession::waitForPage(const std::string& page, int count, std::chrono::milliseconds limit) const {
    GameDeadline deadline(limit);
    for (;;) {
        if (pageCount(page) >= count) return true;
        if (deadline.passed()) return false;
        pauseMs(200);
    }
}

// The offset is a logSize() taken before the action that should open the page; only a line
// starting at or after it counts.
bool ReagentSession::waitForPageAfter(const std::string& page, std::size_t offset,
                                      std::chrono::milliseconds limit) const {
    const std::string line = "reagent: page " + page + "\n";
    GameDeadline deadline(limit);
    for (;;) {
        if (log().find(line, offset) != std::string::npos) return true;
        if (deadline.passed()) return false;
        pauseMs(200);
    }
}

std::string ReagentSession::log() const { return readWholeFile(log_); }

// Meant for texts still to come: each look moves the shared place on, whatever text it was for, so
// a line already passed is no longer found. Looking for a text of 30 bytes after 1000 were read
// starts at byte 970.
bool ReagentSession::logHolds(const std::string& text) {
    // read on from where the last look ended (a listing's mark is always new), with the text's
    // length before it, in case it was written in two parts
    const long from = static_cast<long>(logSeen_ > text.size() ? logSeen_ - text.size() : 0);
    std::string added;
    if (FILE* f = std::fopen(log_.c_str(), "rb")) {
        if (std::fseek(f, from, SEEK_SET) == 0) {
            char buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) added.append(buf, n);
        }
        std::fclose(f);
    }
    // The end of what was really read, so bytes the program adds meanwhile are left for the next
    // look.
    logSeen_ = static_cast<std::size_t>(from) + added.size();
    return added.find(text) != std::string::npos;
}

std::size_t ReagentSession::logSize() const { return log().size(); }
