// Loads arbitrary bytes as a layout file into a widget, with the class factory's real widget
// classes registered, then runs the widget life cycle, alignment and input over the tree.
// The input is the file "fuzz.xml" of a private resource folder, so it may include itself
// ("xml" attributes) or name paths outside the folder.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/Application.h"
#include "gui/EventDispatcher.h"
#include "gui/JEvent.h"
#include "gui/Widget.h"
#include "gui/XmlDocumentCache.h"
#include "ofLog.h"

namespace {

struct Setup {
    Setup() {
        char pattern[] = "/tmp/layoutxmlfuzz.XXXXXX";
        const char* made = mkdtemp(pattern);
        root = made ? made : "/tmp";
        std::string aspect = root + "/aspect";
        mkdir(aspect);
        mkdir((aspect + "/fuzz").c_str());
        app = new Application();
        app->setResourceRoot(root);
        app->setAspectFolder("fuzz");
        Application::setInstance(app);
        ofSetLogLevel(OF_SILENT);
    }
    ~Setup() {
        std::error_code ignored;
        if (root != "/tmp") std::filesystem::remove_all(root, ignored);
    }
    static void mkdir(const std::string& path) { ::mkdir(path.c_str(), 0700); }

    std::string root;
    Application* app;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    std::string path = setup.root + "/aspect/fuzz/fuzz.xml";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    clearXmlDocumentCache();

    Widget page("page");
    page.setFrame(ofRectangle(0, 0, 800, 600));
    page.setXmlFile("fuzz.xml");
    page.prepare();
    page.activate();
    double elapsed = 16;
    page.update(elapsed);
    page.update(elapsed);
    const ofPoint points[] = {{400, 300}, {1, 1}, {799, 599}, {123.5f, 456.25f}};
    for (const ofPoint& p : points) {
        page.mouseMoved(p);
        if (page.touchDown(p)) page.touchMoved(ofPoint(p.x + 5, p.y + 5));
        page.touchUp(p);
    }
    page.mouseScrolled(ofPoint(0, 64, 0));
    // events that widgets of the layout listen to: list re-layout and the loading progress
    JEvent changed("event_scrollview_content_changed", nullptr, "{}");
    EventDispatcher::instance().dispatch(&changed);
    JEvent progress("event_application_progress_loading", nullptr, "{\"val\":0.5}");
    EventDispatcher::instance().dispatch(&progress);
    page.update(elapsed);
    page.keyPressed('a');
    page.deactivate();
    page.unload();
    return 0;
}
