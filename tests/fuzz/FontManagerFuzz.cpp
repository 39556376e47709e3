// Reads arbitrary bytes as the fonts XML through a device that answers from memory, and
// checks what the configuration promises: every stored font has a name, a size and a path
// inside the resource folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/Application.h"
#include "app/Device.h"
#include "gui/FontManager.h"
#include "ofLog.h"

namespace {

class MemoryDevice : public Device {
public:
    std::string content;
    bool readFile(const std::string& path, std::string& out) override {
        out += content;
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MemoryDevice* device = [] {
        ofSetLogLevel(OF_SILENT);
        MemoryDevice* d = new MemoryDevice();
        Device::setInstance(d);
        static Application application;
        application.setResourceRoot("data");
        Application::setInstance(&application);
        return d;
    }();
    device->content.assign(reinterpret_cast<const char*>(data), size);
    FontManager manager;
    manager.loadConfig("data/resolution/1024x768/fontconfig.xml");
    const FontManager::Configuration* config = manager.getConfiguration();
    if (!config) std::abort();
    for (const auto& section : *config) {
        if (section.first.empty()) std::abort();
        for (const auto& entry : section.second) {
            const FontDescription& d = entry.second;
            if (d.name.empty() || d.name != entry.first || d.size == 0) std::abort();
            if (d.path.empty() || d.path[0] == '/' || d.path.compare(0, 3, "../") == 0)
                std::abort();
        }
    }
    return 0;
}
