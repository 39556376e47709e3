#pragma once
// The game's program started for an end-to-end test in a working folder (ReagentFolder), in a
// window of a given size, with its widget listing written on F12 (--widget-tree), or, for a
// program stepped through the test clock's hold file, at the held frame that file names; and
// the ways the tests drive it: the listing, clicks and drags on its nodes, keys, and the pages
// its log names ("reagent: page X").
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ChildProcess.h"
#include "ReagentFolder.h"
#include "WidgetTree.h"

struct FIBITMAP;

class ReagentSession {
public:
    // Starts the program. `name` names the run's files in the folder: its log "<name>.log"
    // and its listing "<name>_tree.txt".
    ReagentSession(ReagentFolder& folder, const std::string& name, int width = 1366, int height = 768);
    ReagentSession(const ReagentSession&) = delete;
    ReagentSession& operator=(const ReagentSession&) = delete;

    // Waits for the end of the splash and the window, raises it, then waits `settle` more (for
    // the first page's entrance).
    ::testing::AssertionResult open(std::chrono::milliseconds settle = std::chrono::milliseconds(0));
    // Ends the program now (it ends with the session otherwise).
    void close();
    // Sends the signal to the program and waits for its end: its exit code (128 + signal when
    // the signal ended it), -1 when it did not end within the timeout.
    int signalAndWait(int signal, std::chrono::milliseconds timeout = std::chrono::seconds(120));
    // Whether the program still runs.
    bool running();
    // Its exit code (128 + signal for a crash) once it has ended within the wait, else -1.
    int exitCode(std::chrono::milliseconds wait);
    // Looks (`look`) at each of the program's next frames, up to `frames` of them, the program
    // held (SIGSTOP) while it looks, so that a short sight (a flash of a few frames) is seen
    // however slowly a loaded machine grabs the window: until a look answers true. The window
    // then shows that frame or the one before (a frame is drawn after its clock line). False
    // when no look answered true, the program reports no frames or it ended.
    bool lookAtEachFrame(int frames, const std::function<bool()>& look);
    // Frames stepped by the test, for a session whose program was started with the test clock's
    // hold file (QZ_TEST_CLOCK_HOLD naming `hold`, missing at the start: the program runs by
    // itself). holdAt lets the program run to the end of that frame's update and keeps it there:
    // input sent then is handled at the next frame, however slowly a loaded machine runs. False
    // when the program ended or the frame did not come within two minutes. release lets the
    // program run by itself again.
    bool holdAt(const std::string& hold, uint64_t frame);
    void release(const std::string& hold);
    // The listing of the program's next frame, asked for through the hold file (heldListing),
    // then the program held at the frame after that one: a click sent on it lands one frame
    // after the listing (a thing that moves has moved by one step). An empty listing (and a
    // test failure) when it does not come.
    WidgetTree heldTree(const std::string& hold);
    // For a held program: the hold file set to `frame` with the next listing asked for there
    // ("frame tree N"), the frame waited for, then the listing the program writes as it waits
    // there; the program stays held at that frame. The listing is of that frame on any
    // machine: no key goes through the X server. An empty listing (and a test failure) when
    // it does not come or the program ended.
    WidgetTree heldListing(const std::string& hold, uint64_t frame);
    // A program started held at its first frame (the hold file naming frame 0 before the start),
    // stepped a frame at a time until the end of the splash, then its window found and raised:
    // it stays held at the frame whose update ended the splash. The frames the splash takes and
    // the game's time at its end are the same on any machine.
    ::testing::AssertionResult openHeld(const std::string& hold);
    // The frame the held program stands at (the clock file's), 0 when it reports none.
    uint64_t heldFrame() const;
    // For a program held at a frame: the listing of that frame (heldListing), then the program
    // held at the next frame. An empty listing (and a test failure while the program runs) when
    // it does not come.
    WidgetTree heldFrameTree(const std::string& hold);
    // For a program held at a frame: the pointer moved onto the node, two frames stepped, then
    // the button pressed and let go, handled at the next frame; the program is held at the
    // second frame after the move. False when the program ended.
    bool heldClick(const std::string& hold, const TreeNode& node);
    // The window's picture and the listing of one same frame: the listing of the program's next
    // frame (heldTree), the window grabbed (and saved to `path`) while the program is held after
    // that frame, then the program runs by itself again. Whatever moves is in the picture where
    // the listing says, however slowly a loaded machine runs. Every session's program reads a
    // hold file, its own (missing until then: it runs by itself) unless the test named one
    // (QZ_TEST_CLOCK_HOLD). The picture is null (and a test failure) when the window could not
    // be grabbed; the caller unloads it.
    WidgetTree heldShot(const std::string& path, FIBITMAP*& shot);
    // The program's process id (-1 when it did not start).
    int pid() const;
    // The CPU seconds (user and system) the running program has used so far; 0 when it has
    // ended or they cannot be read.
    double cpuSeconds() const;

    // The listing of this frame: F12, then the file once the log says it was written; an empty
    // listing (and a test failure) when it does not come within 25 of the program's frames (or
    // the program ends).
    WidgetTree tree();
    // Polls the listing until the condition holds for one (or the time is up); the last one.
    WidgetTree treeWhen(const std::function<bool(const WidgetTree&)>& done,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10));

    void click(int x, int y);
    void click(const TreeNode& node);
    // Presses on `from`, moves over in steps and lets go on `to`.
    void drag(const TreeNode& from, const TreeNode& to);
    // A key by its X name ("Escape", "F12").
    void key(const std::string& name);
    // The index in `t` (the last listing) of the named widget (below `under`, when given) once
    // the page is current (any page when `page` is empty) and the widget is seen and has
    // stopped moving over two listings; -1 when that does not happen within 20 s.
    int waitSteady(WidgetTree& t, const std::string& page, const std::string& name, const std::string& under = "");
    // The centre of that widget, once steady; false when it does not come.
    bool settledCentre(const std::string& page, const std::string& name, const std::string& under, int& x, int& y);
    // The same and a click on its centre; false when it does not come.
    bool clickWhenShown(const std::string& page, const std::string& name, const std::string& under = "");
    // The same until the page `next` follows: a click that lands while the page is still
    // taking its place (a transition that ignores input) is repeated.
    bool clickUntilPage(const std::string& page, const std::string& name, const std::string& under,
                        const std::string& next);
    // The same until the widget `target` is seen (a box it opens): each click that does not
    // show it within `patience` (a click lost while the page takes its place) is repeated.
    bool clickUntilShown(const std::string& page, const std::string& name, const std::string& under,
                         const std::string& target, std::chrono::milliseconds patience = std::chrono::seconds(8));

    // How many times the log names the page.
    int pageCount(const std::string& page) const;
    // Whether the log names the page at least `count` times (polled until the limit).
    bool waitForPage(const std::string& page, int count,
                     std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
    // Whether the log names the page after its first `offset` bytes (polled until the limit).
    bool waitForPageAfter(const std::string& page, std::size_t offset,
                          std::chrono::milliseconds limit = std::chrono::seconds(20)) const;

    std::string log() const;
    std::size_t logSize() const;
    const std::string& logPath() const { return log_; }
    // The window's X id, once open.
    const std::string& id() const { return id_; }
    ReagentFolder& folder() { return folder_; }

private:
    ReagentFolder& folder_;
    std::string log_, treeFile_;
    std::string hold_;  // the hold file the program reads (heldShot)
    std::unique_ptr<ChildProcess> child_;
    std::string id_;
    int trees_ = 0;
    // Waits until the program's clock shows the frame (or a later one, `reached`); false when it
    // ended or two minutes of the machine's time went by first.
    bool reachFrame(uint64_t frame, uint64_t& reached);
    // The hold file replaced whole by the text and a line end.
    static bool writeHold(const std::string& hold, const std::string& text);
    // Whether the log holds the text after the end of the last look (logSeen_, moved on).
    bool logHolds(const std::string& text);
    std::size_t logSeen_ = 0;
    // frames the program is given to answer the listing's key (at its next frame)
    static constexpr int kTreeFrames = 25;
};

// What a test writes into the folder before the program starts (saves, settings).
using ReagentFolderPreparation = std::function<void(ReagentFolder&)>;

// The folder of an OwnedReagentSession, made (and prepared) before the session starts in it.
class ReagentSessionFolder {
protected:
    ReagentSessionFolder(const std::string& windowed, const ReagentFolderPreparation& prepare) : ownFolder_(windowed) {
        if (prepare) prepare(ownFolder_);
    }
    ReagentFolder ownFolder_;
};

// A session in a folder of its own (its setting "Windowed" as given), which goes with it.
class OwnedReagentSession : private ReagentSessionFolder, public ReagentSession {
public:
    OwnedReagentSession(const std::string& windowed, const std::string& name, int width, int height,
                        const ReagentFolderPreparation& prepare = nullptr)
        : ReagentSessionFolder(windowed, prepare), ReagentSession(ownFolder_, name, width, height) {}
};

// Waits for the milliseconds of the game's time (GameClock.h).
void pauseMs(int ms);
