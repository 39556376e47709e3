// The image cache: an acquire and release of a cached picture (the cost every widget pays
// when it loads its textures), and the decode of a 2048 x 2048 PNG on the loader thread
// beside the same decode on the calling thread. Without a GL context no texture is made,
// so the loads measure file reading and decoding only.
// The synchronous acquire is compared with the decoder's own cost: FreeImage loading the
// same file and converting it to packed top-down rows in a buffer of its own
// (FreeImage_ConvertToRawBits), which is the least any user of the library does.
#include <FreeImage.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "BenchCompare.h"
#include "graphics/ImageLoaderThread.h"
#include "graphics/ImageManager.h"
#include "graphics/ScalingImage.h"

namespace {

// A folder with a 2048 x 2048 RGB picture (a pattern that does not compress to nothing)
// and a small one, removed at exit.
class Pictures {
public:
    Pictures() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qzbench.XXXXXX").string();
        if (::mkdtemp(&tmpl[0])) folder = tmpl;
        ofImage libraryUser;  // the first image sets up the decoder library
        write("big.png", 2048);
        write("small.png", 64);
    }
    ~Pictures() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string path(const std::string& name) const { return folder + "/" + name; }

    std::string folder;

private:
    void write(const std::string& name, int side) {
        FIBITMAP* bmp = FreeImage_Allocate(side, side, 24);
        unsigned seed = 12345;
        for (int y = 0; y < side; ++y) {
            BYTE* line = FreeImage_GetScanLine(bmp, y);
            for (int x = 0; x < side * 3; ++x) {
                seed = seed * 1103515245u + 12345u;
                line[x] = static_cast<BYTE>((x + y) / 4 + ((seed >> 16) & 15));
            }
        }
        FreeImage_Save(FIF_PNG, bmp, path(name).c_str(), 0);
        FreeImage_Unload(bmp);
    }
};

Pictures& pictures() {
    static Pictures instance;
    return instance;
}

std::unique_ptr<ImageManager> makeManager() {
    const std::string folder = pictures().folder;
    std::unique_ptr<ImageManager> manager(new ImageManager(
        [folder](const std::string& name, int) { return folder + "/" + name; }));
    manager->setVariant(0, {"", 1.0f});
    manager->setMaxTextureSize(4096);
    return manager;
}

void BM_CacheHitAcquireRelease(benchmark::State& state) {
    auto manager = makeManager();
    ScalingImage* held = manager->getImage("small.png");
    if (!held) state.SkipWithError("picture not loaded");
    for (auto _ : state) {
        ScalingImage* image = manager->getImage("small.png");
        benchmark::DoNotOptimize(image);
        manager->releaseImage("small.png");
    }
    manager->releaseImage("small.png");
}
BENCHMARK(BM_CacheHitAcquireRelease);

// From the request to the decoded pixels in the cache.
void BM_DecodeOnLoaderThread(benchmark::State& state) {
    auto manager = makeManager();
    for (auto _ : state) {
        manager->getLoaderThread()->enqueue("big.png");
        ImageState entryState = Loading;
        uint32_t uses = 0;
        while (!manager->findEntry("big.png", false, 0, &entryState, &uses) ||
               entryState == Loading)
            std::this_thread::yield();
        if (entryState != PixelsReady) {
            state.SkipWithError("picture not decoded");
            break;
        }
        state.PauseTiming();
        manager->purgeUnused();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DecodeOnLoaderThread)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same picture acquired directly: the decode the main thread is spared.
void BM_DecodeOnCallingThread(benchmark::State& state) {
    auto manager = makeManager();
    for (auto _ : state) {
        ScalingImage* image = manager->getImage("big.png");
        if (!image) {
            state.SkipWithError("picture not loaded");
            break;
        }
        manager->releaseImage("big.png");
        state.PauseTiming();
        manager->purgeUnused();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DecodeOnCallingThread)->Unit(benchmark::kMillisecond)->UseRealTime();

// The anchor: the library's own load of the same file plus its conversion to packed rows.
void BM_DecodeFreeImageAnchor(benchmark::State& state) {
    const std::string path = pictures().path("big.png");
    for (auto _ : state) {
        FIBITMAP* bitmap = FreeImage_Load(FIF_PNG, path.c_str(), 0);
        if (!bitmap) {
            state.SkipWithError("picture not loaded");
            break;
        }
        const unsigned w = FreeImage_GetWidth(bitmap), h = FreeImage_GetHeight(bitmap);
        const unsigned bpp = FreeImage_GetBPP(bitmap);
        const int pitch = static_cast<int>(w * bpp / 8);
        BYTE* rows = static_cast<BYTE*>(std::malloc(static_cast<size_t>(pitch) * h));
        FreeImage_ConvertToRawBits(rows, bitmap, pitch, bpp, FI_RGBA_RED_MASK,
                                   FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, TRUE);
        benchmark::DoNotOptimize(rows);
        std::free(rows);
        FreeImage_Unload(bitmap);
    }
}
BENCHMARK(BM_DecodeFreeImageAnchor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    bench::Comparison decode;
    decode.label = "Synchronous acquire of a 2048x2048 PNG vs FreeImage load + conversion";
    decode.ours = "BM_DecodeOnCallingThread";
    decode.anchor = "BM_DecodeFreeImageAnchor";
    decode.maxTimeRatio = 1.2;
    return bench::runComparisons(argc, argv, {decode});
}
