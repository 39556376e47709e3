// Reads arbitrary bytes as the start-up's small files of a private resource folder: the
// splash's slide list ("splash.xml", then the splash is made, prepared and updated), the
// resolution fallbacks ("fallback.xml") and the device's picture-scale list
// ("shrink_images_devices.txt", and the same bytes as the scale file it may name).
#include <stdlib.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/Application.h"
#include "app/Device.h"
#include "graphics/ImageManager.h"
#include "graphics/ScreenScale.h"
#include "ofLog.h"
#include "desktop/WinSplash.h"
#include "tinyxml.h"
#include "driver/FuzzFiles.h"

namespace {

class DesktopDevice : public Device {
public:
    std::string getDeviceDesc() override { return "PC"; }
};

struct Setup {
    Setup() {
        std::string pattern = fuzzfiles::scratchPattern("startupfilesfuzz");
        const char* made = mkdtemp(&pattern[0]);
        root = made ? made : "/tmp";
        ::mkdir((root + "/resolution").c_str(), 0700);
        ::mkdir((root + "/resolution/1366x768").c_str(), 0700);
        ofSetLogLevel(OF_SILENT);
        Device::setInstance(&device);
        ScreenScale& screen = ScreenScale::instance();
        screen.windowWidth = screen.usableWidth = 1366;
        screen.windowHeight = screen.usableHeight = 768;
        screen.logicalWidth = 1366;
        screen.logicalHeight = 768;
        screen.recalculate();
    }
    ~Setup() {
        Device::setInstance(nullptr);
        std::error_code ignored;
        if (root != "/tmp") std::filesystem::remove_all(root, ignored);
    }
    void write(const std::string& name, const uint8_t* data, size_t size) const {
        if (FILE* f = std::fopen((root + "/" + name).c_str(), "wb")) {
            if (size > 0) std::fwrite(data, 1, size, f);
            std::fclose(f);
        }
    }
    std::string root;
    DesktopDevice device;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    setup.write("splash.xml", data, size);
    setup.write("resolution/1366x768/fallback.xml", data, size);
    setup.write("resolution/1366x768/shrink_images_devices.txt", data, size);
    setup.write("resolution/1366x768/list.txt", data, size);

    Application app;
    app.setResourceRoot(setup.root);
    Application::setInstance(&app);
    app.setImageManager(std::unique_ptr<ImageManager>(new ImageManager()));
    app.chooseResolution();
    app.readShrinkList();
    ScreenScale::instance().baseFactor = 1.0f;
    {
        WinSplash splash;
        TiXmlDocument layout;
        layout.Parse("<Layout timeout=\"0\"/>");
        splash.loadXml(setup.root, layout.RootElement());
        splash.prepare();
        // the slides run, never the loading (which would start two frames after them)
        for (std::size_t i = 0; i < splash.getSlideCount() && i < 64; ++i) {
            double ms = 1.0e9;
            splash.update(ms);
        }
    }
    Application::setInstance(nullptr);
    return 0;
}
