// Fuzz target for a table store's answer as the cloud saves take it: the first byte picks the
// status (200, 404, 500, 418), the rest is the body. The cloud manager reads it as the answer
// to its download (the statistics, the boxes, the comparison dialog, the archive file); when
// an archive was stored, the replacement runs as after the player's yes. Whatever the answer,
// no file but the save files and the archive may appear in the scratch writable folder, and
// the player's purchases there never change.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/Application.h"
#include "app/Config.h"
#include "ofLog.h"
#include "online/CloudManager.h"
#include "driver/FuzzFiles.h"

namespace {

std::string cloudFuzzRoot;

std::string cloudFuzzScratch() {
    if (cloudFuzzRoot.empty()) {
        std::string pattern = fuzzfiles::scratchPattern("qz_cloud_fuzz");
        const char* made = mkdtemp(&pattern[0]);
        cloudFuzzRoot = made ? made : "/tmp";
        if (made) std::atexit([] { rmdir(cloudFuzzRoot.c_str()); });
    }
    return cloudFuzzRoot;
}

const char* const kCloudFuzzPurchases = "<Purchases><Purchase id=\"inapp1\" status=\"4\"/></Purchases>";

std::string cloudFuzzRead(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool cloudFuzzAllowed(const std::string& name) {
    if (name == "purchases.xml" || name == CloudManager::kDownloadedArchive) return true;
    return name.find("_save") != std::string::npos;
}

// Checks what the folder holds, then empties it.
void cloudFuzzCheckAndEmpty(const std::string& path) {
    if (DIR* dir = opendir(path.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            if (!cloudFuzzAllowed(name)) __builtin_trap();
            unlink((path + "/" + name).c_str());
        }
        closedir(dir);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ofSetLogLevel(OF_SILENT);
    if (size == 0) return 0;
    static const int kStatuses[] = {200, 404, 500, 418};
    const int status = kStatuses[data[0] % 4];
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string root = cloudFuzzScratch();
    std::ofstream(root + "/purchases.xml", std::ios::binary) << kCloudFuzzPurchases;
    {
        Application app;
        app.setDocumentRoot(root);
        std::unique_ptr<Config> config(new Config());
        config->setDefaults("1.0", "TesselHalvern");
        app.setConfig(std::move(config));
        CloudManager manager(app);
        manager.downloadAnswered(status, body);
        struct stat archive;
        if (stat((root + "/" + CloudManager::kDownloadedArchive).c_str(), &archive) == 0) {
            double elapsed = 0;
            manager.onTimer(elapsed);
        }
        double ms = 16;
        app.update(ms);
    }
    if (cloudFuzzRead(root + "/purchases.xml") != kCloudFuzzPurchases) __builtin_trap();
    cloudFuzzCheckAndEmpty(root);
    return 0;
}
