// Particle simulation and batched drawing at the size of a busy screen: 10 systems of about
// 1,000 live particles each (births and deaths every frame, gravity, wind, turning sprites).
// Each iteration is one frame of 16 ms.
//
//   BM_UpdateTenSystems   ParticleSystem::update of all ten; the target is at most 1 ms per
//                         frame on one core
//   BM_PlainLoopFloor     a plain loop that moves the same number of bare points: the floor
//                         the update is compared with
//   BM_DrawTenSystems     ParticleSystem::draw of all ten through the batched interface with its
//                         OpenGL steps left out: quad building and batching only. The counter
//                         flushes_per_system must stay at what the blending asks for: one per
//                         blend-mode change and the final one (4 for the alpha-then-additive
//                         emitters used here).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/Application.h"
#include "effects/ParticleBatchedAPI.h"
#include "effects/ParticleSystem.h"
#include "graphics/ImageManager.h"
#include "graphics/ScalingImage.h"
#include "utils/Random.h"

namespace {

const int kSystems = 10;
const float kFrameHundredths = 1.6f;

// The batched interface without OpenGL: every step up to the vertex arrays runs.
class NoGlAPI : public ParticleBatchedAPI {
protected:
    void applyBlendMode(int) override {}
    bool prepareTexture(OFImage&, float& s, float& t) override {
        s = t = 1;
        return true;
    }
    void drawTriangles(OFImage&, const float* tc, const float* pos, const uint32_t*, int n) override {
        benchmark::DoNotOptimize(tc[n - 1]);
        benchmark::DoNotOptimize(pos[n - 1]);
    }
    void drawRectNow(int, int, int, int) override {}
};

// The demo data's pictures, decoded without textures.
class PixelsOnly : public ImageFileLoader {
public:
    int load(ScalingImage& image, const std::string& path, bool) override { return loadPixels(image, path); }
};

struct DemoData {
    DemoData() {
        app.setResourceRoot(std::string(QZ_SOURCE_DIR) + "/data");
        std::unique_ptr<ImageManager> images(new ImageManager());
        images->setVariant(0, {"1366x768", 1.0f});
        images->setFileLoader(new PixelsOnly());
        app.setImageManager(std::move(images));
        Application::setInstance(&app);
    }
    ~DemoData() { Application::setInstance(nullptr); }
    Application app;
};

// ~1,000 live: 16 born per 16 ms frame, living 0.9 to 1.1 s.
std::unique_ptr<ParticleSystem> makeSystem(ParticleSystemAPI& api, float x) {
    std::unique_ptr<ParticleSystem> system(new ParticleSystem());
    system->emitters.emplace_back(new ParticleEmitter(system.get()));
    ParticleEmitter& e = *system->emitters[0];
    e.maxParticles = 1200;
    e.timeForGenerate = 0.015f;
    e.numGenerateParticle = 16;
    e.minLifeTime = 0.9f;
    e.maxLifeTime = 1.1f;
    e.posX = x;
    e.posType = 1;
    e.gravityForce = 20;
    e.windForce = 5;
    e.speedRotation = 1.5f;
    e.partType = 1;
    e.blendType = 2;
    e.spriteImage.reset(api.loadImage("spark_dot.png", false));
    return system;
}

struct Scene {
    explicit Scene(ParticleSystemAPI& api) {
        qzSrand(5);
        for (int i = 0; i < kSystems; ++i) systems.push_back(makeSystem(api, 100.0f * i));
        // warm up to the steady state
        for (int f = 0; f < 120; ++f)
            for (auto& s : systems) s->update(kFrameHundredths);
    }
    size_t live() const {
        size_t n = 0;
        for (const auto& s : systems) n += s->particleCount();
        return n;
    }
    std::vector<std::unique_ptr<ParticleSystem>> systems;
};

void BM_UpdateTenSystems(benchmark::State& state) {
    DemoData data;
    NoGlAPI api;
    Scene scene(api);
    for (auto _ : state) {
        for (auto& s : scene.systems) s->update(kFrameHundredths);
    }
    state.counters["live"] = static_cast<double>(scene.live());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.live()));
}
BENCHMARK(BM_UpdateTenSystems)->Unit(benchmark::kMicrosecond);

struct Point {
    float x, y, vx, vy, age;
};

void BM_PlainLoopFloor(benchmark::State& state) {
    std::vector<Point> points(10000);
    for (size_t i = 0; i < points.size(); ++i) points[i] = {float(i), 0, 1, -2, 0};
    const float t = 0.016f;
    for (auto _ : state) {
        for (Point& p : points) {
            p.age += t;
            p.x += p.vx * t;
            p.y += p.vy * t;
            p.vy += 200 * t;
        }
        benchmark::ClobberMemory();
    }
    state.counters["live"] = static_cast<double>(points.size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_PlainLoopFloor)->Unit(benchmark::kMicrosecond);

void BM_DrawTenSystems(benchmark::State& state) {
    DemoData data;
    NoGlAPI api;
    Scene scene(api);
    api.resetCounters();
    for (auto _ : state) {
        for (auto& s : scene.systems) s->draw(api);
    }
    if (api.counters().quads == 0) state.SkipWithError("no sprite was drawn");
    const double frames = static_cast<double>(state.iterations());
    state.counters["flushes_per_system"] = static_cast<double>(api.counters().flushes) / frames / kSystems;
    state.counters["quads_per_frame"] = static_cast<double>(api.counters().quads) / frames;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.live()));
}
BENCHMARK(BM_DrawTenSystems)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
