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

#include <cstdio>
#include <cstdlib>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "BenchCompare.h"
#include "graphics/ImageLoaderThread.h"
#include "graphics/ImageManager.h"
#include "graphics/ScalingImage.h"
#include "ofLog.h"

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
        writeHostileBmp("hostile.bmp", 4096, 16384);
    }
    ~Pictures() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string path(const std::string& name) const { return folder + "/" + name; }

    std::string folder;

private:
    // 60 bytes declaring a w x h 24-bit picture
    void writeHostileBmp(const std::string& name, int32_t w, int32_t h) {
        unsigned char b[60] = {'B', 'M', 60, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40};
        for (int i = 0; i < 4; ++i) {
            b[18 + i] = static_cast<unsigned char>((w >> (8 * i)) & 0xFF);
            b[22 + i] = static_cast<unsigned char>((h >> (8 * i)) & 0xFF);
        }
        b[26] = 1;
        b[28] = 24;
        if (FILE* f = std::fopen(path(name).c_str(), "wb")) {
            std::fwrite(b, 1, sizeof b, f);
            std::fclose(f);
        }
    }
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

// A 60-byte BMP declaring 4096 x 16384 pixels: refused from its header, in microseconds
// and without allocating the gigabyte-sized picture it claims.
void BM_RefuseHostileHeader(benchmark::State& state) {
    auto manager = makeManager();
    const int logLevel = ofGetLogLevel();
    ofSetLogLevel(OF_ERROR);  // one warning per refusal would flood the table
    for (auto _ : state) {
        // a raw path, so that the remembered failure of one acquire does not answer the next
        ScalingImage* image = manager->getImage(pictures().path("hostile.bmp"), false, true);
        if (image) {
            state.SkipWithError("hostile picture was loaded");
            break;
        }
        state.PauseTiming();
        manager.reset();
        manager = makeManager();
        state.ResumeTiming();
    }
    ofSetLogLevel(logLevel);
}
BENCHMARK(BM_RefuseHostileHeader)->Unit(benchmark::kMicrosecond);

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
