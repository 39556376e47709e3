// Reads arbitrary bytes as the list of pages ("layouts.xml") of a private resource folder,
// then switches through every page it names with the application's page controller (each
// page's own layout file is missing or is the list itself), and purges the pages, also in
// the middle of transitions.
#include <stdlib.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/Application.h"
#include "gui/Layout.h"
#include "gui/LayoutManager.h"
#include "gui/XmlDocumentCache.h"
#include "ofLog.h"
#include "driver/FuzzFiles.h"

namespace {

struct Setup {
    Setup() {
        std::string pattern = fuzzfiles::scratchPattern("layoutlistfuzz");
        const char* made = mkdtemp(&pattern[0]);
        root = made ? made : "/tmp";
        ::mkdir((root + "/aspect").c_str(), 0700);
        ::mkdir((root + "/aspect/fuzz").c_str(), 0700);
        ofSetLogLevel(OF_SILENT);
    }
    ~Setup() {
        std::error_code ignored;
        if (root != "/tmp") std::filesystem::remove_all(root, ignored);
    }
    std::string root;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    std::string path = setup.root + "/aspect/fuzz/layouts.xml";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    clearXmlDocumentCache();

    Application app;
    app.setResourceRoot(setup.root);
    app.setAspectFolder("fuzz");
    Application::setInstance(&app);
    app.loadLayouts("layouts.xml");
    LayoutManager* manager = app.getLayoutManager();

    const char* transitions[] = {"", "none", "crossfade", "crossfade2", "crossfade_revavi"};
    size_t turn = 0;
    double frame = 120;
    for (const auto& info : manager->getLayoutInfos()) {
        app.changeLayout(info.first, transitions[turn++ % 5]);
        app.update(frame);
        app.touchDown(ofPoint(10, 10));
        app.touchUp(ofPoint(10, 10));
        app.back();
        if (turn % 3 == 0) manager->purgeUnused();
        if (turn > 64) break;
    }
    for (int i = 0; i < 8; ++i) app.update(frame);
    app.changeLayout("back", "crossfade2");
    app.update(frame);
    for (const auto& info : manager->getLayoutInfos()) {
        app.changeLayout(info.first, "crossfade");
        double small = 16;
        app.update(small);
        app.update(small);
        manager->purgeAllExcept(nullptr);  // every page goes while the cross-fade runs
        app.update(frame);
        if (++turn > 80) break;
    }
    manager->purgeUnused();
    manager->purgeAllExcept(app.getCurrentLayout());
    Application::setInstance(nullptr);
    return 0;
}
