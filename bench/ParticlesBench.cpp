// Particle simulation and batched drawing at the size of a busy screen: 10 systems of about
// 1,000 live particles each (births and deaths every frame, gravity, wind, turning sprites).
// Each iteration is one frame of 16 ms.
//
//   BM_UpdateTenSystems   ParticleSystem::update of all ten; the target is at most 1 ms per
//                         frame on one core
//   BM_UpdateFloor        the same work as a plain loop over plain structs (see its comment):
//                         the floor the update is compared with, goal at most 2 times it
//   BM_DrawTenSystems     ParticleSystem::draw of all ten through the batched interface with its
//                         OpenGL steps left out: quad building and batching only. The counter
//                         flushes_per_system must stay at what the blending asks for: one per
//                         blend-mode change and the final one (4 for the alpha-then-additive
//                         emitters used here).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "BenchCompare.h"
#include "app/Application.h"
#include "effects/ParticleBatchedAPI.h"
#include "effects/ParticleSystem.h"
#include "graphics/ImageManager.h"
#include "graphics/ScalingImage.h"
#include "base/Random.h"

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

// The floor: the update's own arithmetic written as a plain loop over plain structs holding
// the same values, ten systems of the same emitter settings and the same frame: births (16 per
// system with random life, size, speed, direction by cosine and sine), then every particle
// moved up over the dead ones (order kept), aged and dropped when dead, coloured and sized toward
// their targets with the phase and the clamp, moved by its speed, the wind, its fall and its
// bounce, accelerated, pulled by gravity and turned.
struct PlainParticle {
    float life, age, x, y, size, sizeSpeed, frame;
    float colour[4], speed1[4], speed2[4];
    float dirX, dirY, speed, acceleration, rotationSpeed, angle, fallSpeed, bounceX, bounceY;
};

struct PlainSystem {
    std::vector<PlainParticle> particles;
    float timer = 0;
};

struct PlainScene {
    static constexpr float kTarget2[4] = {0.5f, 0.35f, 0.35f, 1.0f};
    static constexpr float kTarget3[4] = {0.0f, 0.2f, 0.5f, 0.0f};
    unsigned seed = 5;
    PlainSystem systems[kSystems];

    float unit() {
        seed = seed * 214013u + 2531011u;
        return static_cast<float>((seed >> 16) & 0x7fff) / 32767.0f;
    }
    void birth(PlainSystem& s, float x0) {
        PlainParticle p;
        p.life = 0.9f + unit() * 0.2f;
        p.age = 0;
        p.x = x0 + (unit() - 0.5f) * 5;
        p.y = (unit() - 0.5f) * 5;
        p.size = 8 + unit() * 24;
        p.sizeSpeed = (4 - p.size) / p.life;
        p.frame = 0;
        const float start[4] = {1, 0.5f, 0.2f, 0};
        for (int c = 0; c < 4; ++c) {
            const float dt = c < 3 ? 0.5f : 0.3f;
            p.colour[c] = start[c];
            p.speed1[c] = (kTarget2[c] - start[c]) / (p.life * dt);
            p.speed2[c] = (kTarget3[c] - kTarget2[c]) / (p.life * (1 - dt));
        }
        const float a = unit() * 0.3488889f + 1.3955556f;
        p.dirX = std::cos(a);
        p.dirY = -std::sin(a);
        p.speed = unit() * 20 + 10;
        p.acceleration = unit() * 0.3f + 0.2f;
        p.rotationSpeed = 1.5f;
        p.angle = p.fallSpeed = p.bounceX = p.bounceY = 0;
        s.particles.push_back(p);
    }
    void frame(float t) {
        const float gravity = 20, wind = 5;
        for (int k = 0; k < kSystems; ++k) {
            PlainSystem& s = systems[k];
            s.timer += t;
            if (s.timer >= 0.015f) {
                s.timer = 0;
                if (s.particles.size() + 16 <= 1200)
                    for (int i = 0; i < 16; ++i) birth(s, 100.0f * k);
            }
            PlainParticle* all = s.particles.data();
            const size_t count = s.particles.size();
            size_t kept = 0;
            for (size_t i = 0; i < count; ++i) {
                // moved up before it is changed: the copy reads what the last frame wrote
                if (kept != i) all[kept] = all[i];
                PlainParticle& p = all[kept];
                p.age += t;
                if (p.age >= p.life) continue;
                for (int c = 0; c < 4; ++c) {
                    const bool first = p.age < (c < 3 ? 0.5f : 0.3f) * p.life;
                    const float v = first ? p.speed1[c] : p.speed2[c];
                    const float target = first ? kTarget2[c] : kTarget3[c];
                    const float next = p.colour[c] + v * t;
                    p.colour[c] = v < 0 ? std::max(next, target) : std::min(next, target);
                }
                p.frame += 8 * t;
                const float size = p.size + p.sizeSpeed * t;
                p.size = p.sizeSpeed < 0 ? std::max(size, 4.0f) : std::min(size, 4.0f);
                p.x += p.dirX * p.speed * t + wind * t + p.bounceX * t;
                p.y += p.dirY * p.speed * t + p.fallSpeed * t + p.bounceY * t;
                p.fallSpeed += t * 10 * gravity;
                p.speed += t * 100 * p.acceleration;
                p.angle -= p.rotationSpeed * t;
                p.bounceX *= 0.95f;
                p.bounceY *= 0.95f;
                ++kept;
            }
            s.particles.resize(kept);
        }
    }
    size_t live() const {
        size_t n = 0;
        for (const PlainSystem& s : systems) n += s.particles.size();
        return n;
    }
};

void BM_UpdateFloor(benchmark::State& state) {
    PlainScene scene;
    const float t = kFrameHundredths * 0.01f;
    for (int f = 0; f < 120; ++f) scene.frame(t);
    for (auto _ : state) {
        scene.frame(t);
        benchmark::ClobberMemory();
    }
    state.counters["live"] = static_cast<double>(scene.live());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.live()));
}
BENCHMARK(BM_UpdateFloor)->Unit(benchmark::kMicrosecond);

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

int main(int argc, char** argv) {
    bench::Comparison update;
    update.label = "particle update, ten systems of ~1,000 vs the plain loop floor";
    update.ours = "BM_UpdateTenSystems";
    update.anchor = "BM_UpdateFloor";
    update.maxTimeRatio = 2.0;
    return bench::runComparisons(argc, argv, {update});
}
