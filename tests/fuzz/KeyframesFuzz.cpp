// Reads arbitrary bytes as a layout file through the engine's layout reader and plays the
// keyframe animations it holds: players are activated (targets bound by path inside the
// page), updated through the page with short, zero, long, negative and non-finite frame
// times, sent their trigger events with several JSON payloads (also ones that are not
// JSON or name their auto animation), restarted by a second activation, unloaded and deleted
// with the page. The input is "fuzz.xml" of a private resource folder that also holds a picture the layout may name.
#include <FreeImage.h>
#include <stdlib.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "effects/JAnimPlayer.h"
#include "graphics/ImageManager.h"
#include "graphics/ScalingImage.h"
#include "title/TitleRegistry.h"
#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "gui/Widget.h"
#include "gui/XmlDocumentCache.h"
#include "ofLog.h"
#include "driver/FuzzFiles.h"

namespace {

class PixelsOnly : public ImageFileLoader {
public:
    int load(ScalingImage& image, const std::string& path, bool) override { return loadPixels(image, path); }
};

struct Setup {
    Setup() {
        std::string pattern = fuzzfiles::scratchPattern("keyframesfuzz");
        const char* made = mkdtemp(&pattern[0]);
        root = made ? made : "/tmp";
        std::filesystem::create_directories(root + "/resolution/r");
        std::filesystem::create_directories(root + "/aspect/a");
        FIBITMAP* bitmap = FreeImage_Allocate(4, 4, 32);
        FreeImage_Save(FIF_PNG, bitmap, (root + "/resolution/r/pic.png").c_str(), 0);
        FreeImage_Unload(bitmap);
        app = new Application();
        app->setResourceRoot(root);
        app->setAspectFolder("a");
        std::unique_ptr<ImageManager> images(new ImageManager());
        images->setVariant(0, {"r", 1.0f});
        images->setFileLoader(new PixelsOnly());
        app->setImageManager(std::move(images));
        Application::setInstance(app);
        registerAllClasses();
        ofSetLogLevel(OF_SILENT);
    }
    ~Setup() {
        std::error_code ignored;
        if (root != "/tmp") std::filesystem::remove_all(root, ignored);
    }
    std::string root;
    Application* app;
};

void collectPlayers(Widget* widget, std::vector<JAnimPlayer*>& out) {
    if (JAnimPlayer* player = dynamic_cast<JAnimPlayer*>(widget)) out.push_back(player);
    for (Widget* child : widget->children()) collectPlayers(child, out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    clearXmlDocumentCache();
    if (FILE* f = std::fopen((setup.root + "/aspect/a/fuzz.xml").c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    {
        Widget page("page");
        page.setFrame(ofRectangle(0, 0, 800, 600));
        page.setXmlFile("fuzz.xml");
        page.prepare();
        page.activate();
        std::vector<JAnimPlayer*> players;
        collectPlayers(&page, players);

        const double frames[] = {16, 0, 100, 1e7, -5, std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity(), 33.4, 16};
        for (double ms : frames) page.update(ms);

        const char* payloads[] = {"{\"name\":\"a\",\"loop\":true}", "{}", "{\"name\":\"\"}", "not json",
                                  "{\"name\":7,\"loop\":\"x\"}"};
        std::vector<std::string> names;
        for (JAnimPlayer* player : players) names.push_back(player->getEventName());
        for (const std::string& name : names) {
            if (name.empty()) continue;
            std::vector<std::string> texts(std::begin(payloads), std::end(payloads));
            for (JAnimPlayer* player : players)
                if (!player->getAutoName().empty()) texts.push_back("{\"name\":\"" + player->getAutoName() + "\"}");
            for (const std::string& payload : texts) {
                JEvent event(name, nullptr, payload);
                EventDispatcher::instance().dispatch(&event);
                double ms = 40;
                page.update(ms);
            }
        }
        page.deactivate();
        page.activate();
        for (double ms : {16.0, 2000.0}) page.update(ms);
        page.deactivate();
        page.unload();
    }
    clearXmlDocumentCache();
    return 0;
}
