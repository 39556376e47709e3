// Fuzz target for what the game server and the promotion data hand the network layer: the
// first byte picks the entry point, the rest is its input.
//   0  a download request: source address and destination path, split at the first NUL;
//      a task that is accepted must name an http(s) address and a destination that stays
//      below the writable folder
//   1  a reward answer's body, handed over by the client and applied by the next update;
//      the total only grows and one answer grants at most the capped gain
//   2  a remote-configuration answer's body, handed to the application
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/Application.h"
#include "app/CommonDownloadManager.h"
#include "app/Config.h"
#include "app/Networking.h"
#include "ofLog.h"

namespace {

bool leavesFolder(const std::string& path) {
    if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos) return true;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (path.compare(start, slash - start, "..") == 0 && slash - start == 2) return true;
        start = slash + 1;
    }
    for (char c : path)
        if (static_cast<unsigned char>(c) < 0x20) return true;
    return false;
}

void checkDownload(const std::string& input) {
    const std::size_t cut = input.find('\0');
    const std::string source = input.substr(0, cut);
    const std::string destination = cut == std::string::npos ? std::string() : input.substr(cut + 1);
    CommonDownloadManager::DownloadTask task;
    if (!CommonDownloadManager::makeTask(source, destination, task)) return;
    std::string scheme = task.address().substr(0, 8);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme.compare(0, 7, "http://") != 0 && scheme != "https://") std::abort();
    if (leavesFolder(task.relativeDestination())) std::abort();
}

struct World {
    World() : networking(&app) {
        app.setDocumentRoot("/nonexistent-qz-fuzz");
        std::unique_ptr<Config> store(new Config());
        app.setConfig(std::move(store));
        networking.setDelegate(&app);
    }
    Application app;
    Networking networking;
};

World& world() {
    static World* instance = new World();  // kept for the process: the bus may hold its listeners
    return *instance;
}

void answer(const std::string& url, const std::string& body) {
    World& w = world();
    Config& config = *w.app.getConfig();
    config.setUInt("social_net_reward_mana_total", 100);
    config.setUInt("social_net_reward_mana_temp", 0);
    ofxHttpResponse response;
    response.status = 200;
    response.url = url;
    response.responseBody = body;
    w.networking.onResponse(response);
    double ms = 16;
    w.app.update(ms);
    const uint32_t total = config.getUInt("social_net_reward_mana_total");
    const uint32_t pending = config.getUInt("social_net_reward_mana_temp");
    if (total < 100 || pending > Networking::kMaxRewardGain) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ofSetLogLevel(OF_SILENT);
    if (size == 0) return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        checkDownload(input);
        break;
    case 1:
        answer("https://127.0.0.1/tesselzorvan/stats.php?cmd=reward&udid=", input);
        break;
    default:
        answer("https://127.0.0.1/tesselzorvan/stats.php?cmd=get_config&udid=", input);
        break;
    }
    return 0;
}
