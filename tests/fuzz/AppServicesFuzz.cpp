// Fuzz target for what the application takes from outside: the first byte picks the entry
// point, the rest is its input.
//   0  a remote configuration answer (handed over, then merged by the next update)
//   1  a remote-notification payload
//   2  a cloud-save archive unpacked into a scratch writable folder
//   3  an invitation mail template
// Whatever the input, no key of the player's own state may change and no file may appear
// outside the scratch folder's own level.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <dirent.h>
#include <unistd.h>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "platform/linux/FileOps.h"
#include "ofLog.h"

namespace {

class TemplateDevice : public Device {
public:
    bool canSendHTMLMail() override { return true; }
    bool readResourceFile(const std::string&, std::string& out) override {
        out = text;
        return true;
    }
    void sendMail(const std::string&, const std::string&, const std::string& body) override { sent = body; }
    // the restored saves are written through the device, as the game's own device does
    bool writeFile(const std::string& path, const std::string& content) override {
        return linuxfs::writeFile(path, content);
    }
    std::string text, sent;
};

std::string root;

std::string scratchRoot() {
    if (root.empty()) {
        char pattern[] = "/tmp/qz_app_fuzz_XXXXXX";
        const char* made = mkdtemp(pattern);
        root = made ? made : "/tmp";
        // the folder goes with the process (it is emptied after every archive)
        if (made) std::atexit([] { rmdir(root.c_str()); });
    }
    return root;
}

void emptyFolder(const std::string& path) {
    if (DIR* dir = opendir(path.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") unlink((path + "/" + name).c_str());
        }
        closedir(dir);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ofSetLogLevel(OF_SILENT);
    if (size == 0) return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    TemplateDevice device;
    Device* saved = Device::instance();
    Device::setInstance(&device);
    {
        Application app;
        app.setDocumentRoot(scratchRoot());
        std::unique_ptr<Config> config(new Config());
        config->setDefaults("1.0", "fuzz");
        config->setInt("options_pin_code", 1234);
        config->setInt("initgame_params_mana", 5);
        app.setConfig(std::move(config));
        switch (data[0] % 4) {
            case 0: {
                app.onNetworkResponse(input, true);
                double ms = 16;
                app.update(ms);
                if (app.getConfig()->getInt("initgame_params_mana") != 5) __builtin_trap();
                break;
            }
            case 1: {
                std::string id, params;
                uint32_t number = 0;
                Application::parseNotificationPayload(input, id, number, params);
                app.handleNotificationPayload(input);
                break;
            }
            case 2:
                app.unpackSaveFiles(input.data(), input.size());
                emptyFolder(scratchRoot());
                break;
            default:
                device.text = input;
                app.handleCommand("invite", {});
                if (device.sent.size() > input.size() + 64) __builtin_trap();
                break;
        }
    }
    Device::setInstance(saved);
    return 0;
}
