// Fuzz target for the promotion server's answer and the turn order the full-screen promotion
// keeps: the first byte picks which one the rest is. An answer is applied by a promotion
// client over a temporary folder whose downloads are written at once; every cache name then
// stays inside "promo_resources/" and no file appears outside it. A turn order is read by a
// full-screen operator over a few fixed campaigns; every campaign keeps exactly one turn.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>

#include "app/DownloadManager.h"
#include "online/FullscreenPromoOperator.h"
#include "online/PromoManager.h"
#include "platform/linux/FileOps.h"
#include "driver/FuzzFiles.h"

namespace {

class PromoFuzzDownloads : public DownloadManager {
public:
    void clear() override {}
    void configure(unsigned) override {}
    bool queryFlag() override { return true; }
    void start() override {}
    bool download(const std::string&, const std::string& destination, DownloadManagerDelegate*) override {
        if (destination.compare(0, 16, "promo_resources/") != 0 || destination.find("..") != std::string::npos)
            std::abort();
        return true;
    }
    bool isDownloadingTo(const std::string&) override { return false; }
    void forgetDelegate(DownloadManagerDelegate*) override {}
};

struct PromoFuzzWorld {
    std::string folder;
    PromoFuzzWorld() {
        std::string pattern = fuzzfiles::scratchPattern("qz_promo_fuzz");
        const char* made = mkdtemp(&pattern[0]);
        if (!made) std::abort();
        folder = made;
        DownloadManager::install(std::unique_ptr<DownloadManager>(new PromoFuzzDownloads));
    }
    ~PromoFuzzWorld() { linuxfs::deleteFolderFiles(folder); }
};

PromoFuzzWorld& promoFuzzWorld() {
    static PromoFuzzWorld world;
    return world;
}

const char* const kPromoFuzzCampaigns =
    "{\"promo\":[{\"id\":7,\"promo_type\":\"fullscreen\",\"vertical_priority\":1,\"horizontal_priority\":1},"
    "{\"id\":9,\"promo_type\":\"fullscreen\",\"vertical_priority\":1,\"horizontal_priority\":1},"
    "{\"id\":12,\"promo_type\":\"fullscreen\",\"vertical_priority\":2,\"horizontal_priority\":0}]}";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    PromoFuzzWorld& world = promoFuzzWorld();
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    PromoManager manager(world.folder, "https://promo.test/api/?cmd=get_promo&");
    if (data[0] % 2 == 0) {
        manager.applyServerAnswer(200, rest);
        for (const auto& promo : manager.promos())
            for (const auto& content : promo->contents)
                if (content->getLocalPath().compare(0, 16, "promo_resources/") != 0 ||
                    content->getLocalPath().find("..") != std::string::npos ||
                    !PromoManager::isSafeContent(content->path, content->filename))
                    std::abort();
        return 0;
    }
    manager.applyServerAnswer(200, kPromoFuzzCampaigns);
    linuxfs::writeFile(world.folder + "/" + FullscreenPromoOperator::kPlaylistFile, rest);
    FullscreenPromoOperator promotions(manager, nullptr);
    std::multiset<int> ids;
    for (const auto& item : promotions.items()) ids.insert(item->promo ? item->promo->id : -1);
    if (ids != std::multiset<int>{7, 9, 12}) std::abort();
    return 0;
}
