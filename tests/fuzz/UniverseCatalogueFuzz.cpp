// Reads arbitrary bytes as the games' catalogue ("universe/universe.json" of the aspect
// folder), and the first line again as the configuration's ids text with the next lines as
// the keys' texts, and hands out every game: a valid record's buttons are all named by its
// order, and the pictures' local files stay inside the writable folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/Application.h"
#include "app/Config.h"
#include "driver/FuzzFiles.h"
#include "ofLog.h"
#include "online/UniverseManager.h"

namespace {

void universeFuzzCheck(UniverseManager& manager, const std::string& root) {
    for (const std::string& key : manager.ids()) {
        const UniverseGame game = manager.getGame(key);
        for (const UniverseButton& button : game.buttons) {
            bool named = false;
            for (const std::string& id : game.buttonOrder) named = named || id == button.id;
            if (!named) __builtin_trap();
            for (const UniverseImage* image : {&button.image, &button.image2})
                if (image->remote && !image->uri.empty() && image->uri.compare(0, root.size(), root) != 0)
                    __builtin_trap();
        }
        if (game.banner.remote && !game.banner.uri.empty() && game.banner.uri.compare(0, root.size(), root) != 0)
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ofSetLogLevel(OF_SILENT);
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string root = fuzzfiles::folder();
    std::error_code ignored;
    std::filesystem::create_directories(root + "/res/aspect/fuzz/universe", ignored);
    fuzzfiles::write("res/aspect/fuzz/universe/universe.json", data, size);

    Application app;
    app.setResourceRoot(root + "/res");
    app.setDocumentRoot(root + "/doc");
    app.setAspectFolder("fuzz");
    app.setConfig(std::unique_ptr<Config>(new Config()));
    Application::setInstance(&app);

    UniverseManager manager;
    manager.setBaseFactor(2.0f);
    manager.load();
    universeFuzzCheck(manager, root + "/doc/");

    // the same lines through the configuration
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    Config& config = *app.getConfig();
    config.setString(UniverseManager::kConfigKey, line);
    for (const std::string& key : manager.ids()) {
        if (key.empty() || key.size() > 64) continue;
        if (std::getline(lines, line)) config.setString(key, line);
        if (std::getline(lines, line)) config.setString(key + "_order", line);
    }
    manager.load();
    universeFuzzCheck(manager, root + "/doc/");
    manager.getGame("never_listed");
    Application::setInstance(nullptr);
    return 0;
}
