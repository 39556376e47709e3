// Reads arbitrary bytes as the featured banners' list file, once as the player's file and
// once as a server's list, then chooses banners over two days of taps, saves the list and
// reads the saved file back: the saved file is always read (XML of top-level banners) and
// holds the same number of banners in the display order.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/Application.h"
#include "driver/FuzzFiles.h"
#include "ofLog.h"
#include "online/FeaturedManager.h"

namespace {
int64_t featuredFuzzNow = 1700000000;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ofSetLogLevel(OF_SILENT);
    const std::string text(reinterpret_cast<const char*>(data), size);
    Application app;
    app.setDocumentRoot(fuzzfiles::folder());
    Application::setInstance(&app);
    fuzzfiles::write("feature.xml", data, size);

    FeaturedManager manager;
    manager.setClock([] { return featuredFuzzNow; });
    manager.setBaseFactor(2.0f);
    manager.setPath(fuzzfiles::folder() + "/feature.xml");
    manager.loadFromFile();
    manager.parse(text, false);
    for (int i = 0; i < 8; ++i) {
        featuredFuzzNow += 20000;
        const FeaturedBanner banner = manager.getNextBanner();
        if (!banner.id.empty() && manager.currentBanner() == nullptr) __builtin_trap();
        if (i % 3 == 0) manager.onBannerClicked();
        if (i == 5 && manager.currentBanner()) manager.currentBanner()->imageMissing = true;
    }
    manager.save();

    FeaturedManager reread;
    reread.setPath(fuzzfiles::folder() + "/feature.xml");
    const bool read = reread.loadFromFile();
    if (!manager.displayOrder().empty() && (!read || reread.displayOrder().size() != manager.displayOrder().size()))
        __builtin_trap();
    Application::setInstance(nullptr);
    return 0;
}
