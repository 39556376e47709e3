#pragma once
// Shared by the image manager and loader thread tests: PNG pictures written with FreeImage,
// a counting file loader with a gate for the loader thread, and a manager over a temporary
// folder with two resolution variants.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "TempDir.h"
#include "graphics/ImageLoaderThread.h"
#include "graphics/ImageManager.h"
#include "graphics/ScalingImage.h"
#include "utils/StringUtils.h"

namespace imagemanagertest {

// A w x h opaque PNG at path (folders created).
inline void writePng(const TempDir& dir, const std::string& relative, int w, int h) {
    dir.write(relative, "");
    ofImage libraryUser;  // the first image sets up the decoder library
    FIBITMAP* bmp = FreeImage_Allocate(w, h, 24);
    for (int y = 0; y < h; ++y) {
        BYTE* line = FreeImage_GetScanLine(bmp, y);
        for (int x = 0; x < w * 3; ++x) line[x] = static_cast<BYTE>(x + y);
    }
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, bmp, dir.file(relative).c_str(), 0));
    FreeImage_Unload(bmp);
}

// The real loads, counted; a gate can hold the loader thread inside a decode, and chosen
// paths can answer "out of texture memory" once.
class CountingLoader : public ImageFileLoader {
public:
    std::atomic<int> decodes{0};
    std::atomic<int> calls{0};

    int load(ScalingImage& image, const std::string& path, bool freeAfterUpload) override {
        ++calls;
        {
            std::lock_guard<std::mutex> guard(m);
            if (noMemoryOnce.erase(path)) return OF_IMAGE_NO_TEXTURE_MEMORY;
        }
        if (!image.isLoaded()) ++decodes;
        return ImageFileLoader::load(image, path, freeAfterUpload);
    }

    int loadPixels(ScalingImage& image, const std::string& path) override {
        ++calls;
        ++decodes;
        {
            std::unique_lock<std::mutex> lock(m);
            preloaded.push_back(path);
            changed.notify_all();
            if (path.find(gateWord) != std::string::npos && !gateWord.empty())
                changed.wait(lock, [this] { return gateOpen; });
        }
        return ImageFileLoader::loadPixels(image, path);
    }

    void holdPathsWith(const std::string& word) {
        std::lock_guard<std::mutex> guard(m);
        gateWord = word;
        gateOpen = false;
    }
    void openGate() {
        std::lock_guard<std::mutex> guard(m);
        gateOpen = true;
        changed.notify_all();
    }
    // Waits (bounded) until the loader thread has started n pixel loads; their paths.
    std::vector<std::string> waitForPreloads(size_t n) {
        std::unique_lock<std::mutex> lock(m);
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return preloaded.size() >= n; });
        return preloaded;
    }
    void failTextureOnce(const std::string& path) {
        std::lock_guard<std::mutex> guard(m);
        noMemoryOnce.insert(path);
    }

private:
    std::mutex m;
    std::condition_variable changed;
    std::vector<std::string> preloaded;
    std::string gateWord;
    bool gateOpen = true;
    std::set<std::string> noMemoryOnce;
};

// Variant 0 "normal" (upscale 1), variant 1 "half" (upscale 2), under <temp>/resolution.
class ImageManagerFixture : public ::testing::Test {
protected:
    ImageManagerFixture()
        : manager([this](const std::string& name, int variant) {
              return joinPath(joinPath(joinPath(dir.path(), "resolution"),
                                       manager.getVariant(variant).folder),
                              name);
          }) {
        loader = new CountingLoader;
        manager.setFileLoader(loader);
        manager.setVariant(0, {"normal", 1.0f});
        manager.setVariant(1, {"half", 2.0f});
    }

    std::string normal(const std::string& name) const { return "resolution/normal/" + name; }
    std::string half(const std::string& name) const { return "resolution/half/" + name; }

    ImageState state(const std::string& name, int variant, uint32_t* useCount = nullptr) {
        ImageState s = Loading;
        if (!manager.findEntry(name, false, variant, &s, useCount)) return static_cast<ImageState>(0);
        return s;
    }
    uint32_t useCount(const std::string& name, int variant = 0) {
        uint32_t count = 0;
        state(name, variant, &count);
        return count;
    }

    TempDir dir;
    ::ImageManager manager;
    CountingLoader* loader = nullptr;  // owned by the manager
};

}  // namespace imagemanagertest
