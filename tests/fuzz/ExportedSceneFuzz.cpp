// Reads arbitrary bytes as an exported-scene file through the frame animation widget's own
// loading (the layout element names it; it is read below the aspect folder through the
// layout document cache) and plays it: updates with short, zero, long, negative and
// non-finite frame times across several cycles, so the timeline events of the layout fire,
// then the widget is deleted and every picture it acquired must be given back. The input is
// "scene.xml" of a private resource folder that also holds two pictures it may name.
#include <FreeImage.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include "app/Application.h"
#include "effects/SWFAnim.h"
#include "graphics/ImageManager.h"
#include "graphics/ScalingImage.h"
#include "title/TitleRegistry.h"
#include "gui/XmlDocumentCache.h"
#include "ofLog.h"
#include "utils/XmlUtils.h"
#include "driver/FuzzFiles.h"

namespace {

class PixelsOnly : public ImageFileLoader {
public:
    int load(ScalingImage& image, const std::string& path, bool) override { return loadPixels(image, path); }
};

const char* const kLayout =
    "<SWFAnim ani=\"scene.xml\"><Event id=\"fuzz_a\"/><Event id=\"fuzz_b\" percent=\"0.5\" once=\"1\">{\"k\":1}</Event>"
    "<Event id=\"fuzz_c\" percent=\"nan\">[</Event></SWFAnim>";

struct Setup {
    Setup() {
        std::string pattern = fuzzfiles::scratchPattern("scenefuzz");
        const char* made = mkdtemp(&pattern[0]);
        root = made ? made : "/tmp";
        std::filesystem::create_directories(root + "/resolution/r");
        std::filesystem::create_directories(root + "/aspect/a");
        for (const char* name : {"a.png", "b.png"}) {
            FIBITMAP* bitmap = FreeImage_Allocate(3, 5, 32);
            FreeImage_Save(FIF_PNG, bitmap, (root + "/resolution/r/" + name).c_str(), 0);
            FreeImage_Unload(bitmap);
        }
        app = new Application();
        app->setResourceRoot(root);
        app->setAspectFolder("a");
        std::unique_ptr<ImageManager> manager(new ImageManager());
        manager->setVariant(0, {"r", 1.0f});
        manager->setFileLoader(new PixelsOnly());
        images = manager.get();
        app->setImageManager(std::move(manager));
        Application::setInstance(app);
        registerAllClasses();
        ofSetLogLevel(OF_SILENT);
    }
    ~Setup() {
        std::error_code ignored;
        if (root != "/tmp") std::filesystem::remove_all(root, ignored);
    }
    int useCount(const std::string& name) {
        ImageState state = Loading;
        uint32_t count = 0;
        if (!images->findEntry(name, false, 0, &state, &count)) return 0;
        return static_cast<int>(count);
    }
    std::string root;
    Application* app;
    ImageManager* images;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    clearXmlDocumentCache();
    if (FILE* f = std::fopen((setup.root + "/aspect/a/scene.xml").c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    TiXmlDocument layout;
    parseXmlText(kLayout, &layout);
    {
        std::unique_ptr<SWFAnim> anim(new SWFAnim());
        anim->loadXml("page.xml", layout.RootElement());
        anim->prepare();
        anim->activate();
        const double frames[] = {1, 0, 16, 250, 1e9, -3, std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity(), 33.4, 5000, 16};
        for (double ms : frames) anim->update(ms);
        anim->deactivate();
        anim->unload();
    }
    // every picture the widget acquired went back
    if (setup.useCount("a.png") != 0 || setup.useCount("b.png") != 0) std::abort();
    clearXmlDocumentCache();
    return 0;
}
