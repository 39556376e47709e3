// The demo harness: opens the game's window on the demo data and shows one demo page.
//   qz_harness [--page NAME] [--frames N] [--screenshot FILE.png] [--size WxH]
//              [--fullscreen] [--title TEXT] [--list]
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "HarnessApp.h"
#include "ofAppGlutWindow.h"
#include "ofAppRunner.h"
#include "platform/linux/X11WindowProcedure.h"
#include "title/TitleModules.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: qz_harness [--page NAME] [--frames N] [--screenshot FILE.png]\n"
                 "                  [--size WxH] [--fullscreen] [--title TEXT] [--list]\n");
}

// stat follows symbolic links, so a link to a directory counts; a path that cannot be examined
// gives false, the same as a plain file.
bool isDirectory(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Accepts a whole decimal number from 0 to 100000000. The end pointer must have moved and must
// stand on the terminator, so "" and "12x" both fail. On failure out is left untouched.
bool parseInt(const char* text, int& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 0 || v > 100000000) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    useTitleModules();
    // The pages are registered before the arguments are read, because --list prints their names
    // from inside the loop and createHarnessPage looks one up after it.
    registerBuiltinHarnessPages();

    HarnessOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option that needs a value but comes last matches no branch below and ends in the
        // usage text with status 2.
        bool hasValue = i + 1 < argc;
        if (arg == "--page" && hasValue) {
            options.page = argv[++i];
        } else if (arg == "--frames" && hasValue) {
            if (!parseInt(argv[++i], options.frames)) { usage(); return 2; }
        } else if (arg == "--screenshot" && hasValue) {
            options.screenshot = argv[++i];
        } else if (arg == "--size" && hasValue) {
            // Both numbers must be read: "800x600" gives 2 conversions, while "800" gives 1 and is
            // refused. Each side must then lie between 1 and 8192.
            if (std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) != 2 ||
                options.width < 1 || options.height < 1 || options.width > 8192 || options.height > 8192) {
                usage();
                return 2;
            }
        } else if (arg == "--fullscreen") {
            options.windowMode = 1;
        } else if (arg == "--title" && hasValue) {
            options.title = argv[++i];
        } else if (arg == "--list") {
            for (const std::string& name : harnessPageNames()) std::printf("%s\n", name.c_str());
            return 0;
        } else {
            usage();
            return 2;
        }
    }
    // a screenshot is taken of the last frame, so it needs a frame count
    if (!options.screenshot.empty() && options.frames == 0) options.frames = 2;

    // The page is made before the display check and before the window opens. A wrong name is
    // therefore reported even without a display, and a page's constructor runs ahead of
    // ofSetupOpenGL.
    std::unique_ptr<HarnessPage> page = createHarnessPage(options.page);
    if (!page) {
        std::fprintf(stderr, "qz_harness: no page named \"%s\"; pages:", options.page.c_str());
        for (const std::string& name : harnessPageNames()) std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }

    if (!getenv("DISPLAY") || !*getenv("DISPLAY")) {
        std::fprintf(stderr, "qz_harness: no X display (DISPLAY is not set)\n");
        return 2;
    }

    // A relative screenshot path is tied to the caller's directory here, since the chdir below
    // would otherwise move it: "a.png" started from /tmp becomes "/tmp/a.png". If getcwd fails,
    // the path stays relative.
    if (!options.screenshot.empty() && options.screenshot[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) options.screenshot = std::string(cwd) + "/" + options.screenshot;
    }

    // the demo data lives in the repository's data/ folder
    if (!isDirectory("data") && chdir(QZ_SOURCE_DIR) != 0) {
        // This failure is only reported; the run goes on in the current directory.
        std::fprintf(stderr, "qz_harness: cannot enter %s\n", QZ_SOURCE_DIR);
    }

    // Being static, both objects last until the process exits, so the pointers handed out below
    // stay valid after main's own scope. They are built when control gets here, so the early
    // returns above create no window.
    static ofAppGlutWindow window;
    static X11WindowProcedure procedure;
    ofAppGlutWindow::setWindowProcedure(&procedure);
    ofSetupOpenGL(&window, options.width, options.height, options.windowMode);
    // The page moves into the app, and the local pointer is empty from here on.
    ofRunApp(new HarnessApp(options, std::move(page)));
    return 0;
}
