// The particle simulation: bursts against the maximum and the timer, life and death, colour
// and size stopping at their targets, emitters moving their particles or not, collisions on
// both axes (dying or bouncing), zero-time updates, strip frames, draw order and the finished
// state. Emitters are built in code with the random generator seeded.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ParticleTestSupport.h"
#include "effects/Particle.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleSystem.h"
#include "base/Random.h"

namespace {

// A system with one emitter that makes plain squares of fixed life, size and colour, standing
// still unless told otherwise.
struct OneEmitter {
    OneEmitter() {
        qzSrand(7);
        system.emitters.emplace_back(new ParticleEmitter(&system));
        ParticleEmitter& e = emitter();
        e.partType = 0;
        e.posType = 0;
        e.timeForGenerate = 0;
        e.numGenerateParticle = 1;
        e.maxParticles = 100;
        e.minLifeTime = e.maxLifeTime = 10;
        e.quadRespSizeX = e.quadRespSizeY = 0;
        e.startSpeed0 = e.startSpeed1 = 0;
        e.acceleration0 = e.acceleration1 = 0;
        e.startSize0 = e.startSize1 = e.endSize = 4;
        e.blendType = 0;
    }
    ParticleEmitter& emitter() { return *system.emitters[0]; }
    Particle& first() { return emitter().particles.at(0); }
    // one update of t seconds
    void step(float seconds) { system.update(seconds * 100.0f); }

    ParticleSystem system;
};

bool allFinite(const Particle& p) {
    const float values[] = {p.life, p.age, p.x, p.y, p.size, p.sizeSpeed, p.frame, p.red, p.green,
                            p.blue, p.alpha, p.dirX, p.dirY, p.speed, p.acceleration, p.angle,
                            p.fallSpeed, p.bounceX, p.bounceY, p.colourSpeed1[0], p.colourSpeed1[3],
                            p.colourSpeed2[0], p.colourSpeed2[3]};
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

}  // namespace

TEST(ParticleEmitter, BurstsNeedRoomForTheWholeBurstAndResetTheTimer) {
    OneEmitter fx;
    ParticleEmitter& e = fx.emitter();
    e.numGenerateParticle = 3;
    e.maxParticles = 10;
    // an interval a little under the 0.1 s frames, which the hundredths do not hit exactly
    e.timeForGenerate = 0.09f;
    e.minLifeTime = e.maxLifeTime = 0.78f;

    // frames shorter than the interval add nothing until the timer reaches it; the excess is lost
    fx.step(0.06f);
    EXPECT_EQ(e.particles.size(), 0u);
    fx.step(0.06f);
    EXPECT_EQ(e.particles.size(), 3u);
    EXPECT_FLOAT_EQ(e.generationTimer, 0.0f);
    // one burst per update however long it is
    fx.step(0.25f);
    EXPECT_EQ(e.particles.size(), 6u);
    fx.step(0.1f);
    EXPECT_EQ(e.particles.size(), 9u);
    // 9 live: no room for 3 more; the timer is reset all the same
    fx.step(0.1f);
    EXPECT_EQ(e.particles.size(), 9u);
    EXPECT_FLOAT_EQ(e.generationTimer, 0.0f);
    fx.step(0.1f);
    fx.step(0.1f);
    EXPECT_EQ(e.particles.size(), 9u);
    // the oldest three reach 0.81 >= 0.78 and die (after the burst was refused)
    fx.step(0.1f);
    EXPECT_EQ(e.particles.size(), 6u);
    // with 6 alive the burst fits again (while the next three die of age)
    fx.step(0.1f);
    ASSERT_EQ(e.particles.size(), 6u);
    for (size_t i = 3; i < 6; ++i) EXPECT_LT(e.particles[i].age, 0.11f);
}

TEST(ParticleEmitter, NonPositiveBurstsNeverEmitButKeepTheSystemRunning) {
    for (int k : {0, -3}) {
        OneEmitter fx;
        fx.emitter().numGenerateParticle = k;
        for (int i = 0; i < 5; ++i) fx.step(0.1f);
        EXPECT_EQ(fx.emitter().particles.size(), 0u);
        EXPECT_FALSE(fx.system.isFinished());
        fx.system.stopEmitting();
        EXPECT_TRUE(fx.system.isFinished());
    }
    ParticleSystem empty;
    EXPECT_TRUE(empty.isFinished());
}

TEST(Particle, DiesInTheUpdateItsAgeReachesItsLifeAndIsNeverDrawnOld) {
    OneEmitter fx;
    fx.emitter().minLifeTime = fx.emitter().maxLifeTime = 1.0f;
    fx.step(0.4f);  // born and aged 0.4
    fx.emitter().emitting = false;
    ASSERT_EQ(fx.emitter().particles.size(), 1u);
    fx.step(0.4f);
    ASSERT_EQ(fx.emitter().particles.size(), 1u);
    EXPECT_NEAR(fx.first().age, 0.8f, 1e-6);
    fx.step(0.4f);
    EXPECT_TRUE(fx.emitter().particles.empty());
    EXPECT_TRUE(fx.system.isFinished());

    // a life of 0 (no life times given) dies in the update that makes it
    OneEmitter zero;
    zero.emitter().minLifeTime = zero.emitter().maxLifeTime = 0;
    zero.step(0.016f);
    EXPECT_TRUE(zero.emitter().particles.empty());
}

TEST(Particle, ColourAndSizeStopAtTheirTargets) {
    OneEmitter fx;
    ParticleEmitter& e = fx.emitter();
    e.minLifeTime = e.maxLifeTime = 2.0f;
    e.color1R = 1.0f;
    e.color2R = 0.5f;
    e.color3R = 0.9f;
    e.dtColor = 0.5f;
    e.color1A = 0.0f;
    e.color2A = 1.0f;
    e.color3A = 0.0f;
    e.dtAlpha = 0.25f;
    e.startSize0 = e.startSize1 = 10;
    e.endSize = 2;
    fx.step(0.0f);
    e.emitting = false;
    Particle& p = fx.first();
    EXPECT_FLOAT_EQ(p.colourSpeed1[0], -0.5f);  // 0.5 down over the first second
    EXPECT_FLOAT_EQ(p.colourSpeed1[3], 2.0f);   // 1 up over half a second
    EXPECT_FLOAT_EQ(p.sizeSpeed, -4.0f);

    fx.step(0.2f);
    EXPECT_NEAR(p.red, 0.9f, 1e-6);
    EXPECT_NEAR(p.alpha, 0.4f, 1e-6);
    // a long frame ends past the alpha phase: alpha falls toward colour 3 and stops there
    // instead of going below it
    fx.step(0.7f);
    EXPECT_NEAR(p.red, 0.55f, 1e-5);
    EXPECT_FLOAT_EQ(p.alpha, 0.0f);
    EXPECT_NEAR(p.size, 6.4f, 1e-5);
    // red rises toward colour 3 (0.9) in the second half and stops at it
    fx.step(1.0f);
    EXPECT_FLOAT_EQ(p.red, 0.9f);
    EXPECT_NEAR(p.size, 2.4f, 1e-5);
}

TEST(ParticleEmitter, PosTypeDecidesWhetherParticlesFollowTheEmitter) {
    for (int posType : {0, 1}) {
        OneEmitter fx;
        fx.emitter().posType = posType;
        fx.emitter().posX = 100;
        fx.step(0.1f);
        fx.emitter().emitting = false;
        RecordingParticleAPI api;
        fx.emitter().posX = 300;
        fx.system.draw(api);
        ASSERT_EQ(api.rects.size(), 1u);
        // a square of side 4 around the particle: x - 2
        EXPECT_EQ(api.rects[0].x, (posType == 0 ? 300 : 100) - 2) << "posType " << posType;
    }
}

TEST(SegmentsIntersect, BothAxesAndDegenerateSteps) {
    struct Case {
        const char* what;
        ofPoint a1, a2, b1, b2;
        bool hit;
    } cases[] = {
        {"vertical fall through a floor", {5, 0, 0}, {5, 10, 0}, {0, 5, 0}, {10, 5, 0}, true},
        {"horizontal step through a wall", {0, 5, 0}, {10, 5, 0}, {5, 0, 0}, {5, 10, 0}, true},
        {"diagonal", {0, 0, 0}, {10, 10, 0}, {0, 10, 0}, {10, 0, 0}, true},
        {"ends touch", {5, 0, 0}, {5, 5, 0}, {0, 5, 0}, {10, 5, 0}, true},
        {"short of the floor", {5, 0, 0}, {5, 4, 0}, {0, 5, 0}, {10, 5, 0}, false},
        {"beside the segment", {15, 0, 0}, {15, 10, 0}, {0, 5, 0}, {10, 5, 0}, false},
        {"zero-length step on the segment", {5, 5, 0}, {5, 5, 0}, {0, 5, 0}, {10, 5, 0}, false},
        {"zero-length segment", {5, 0, 0}, {5, 10, 0}, {5, 5, 0}, {5, 5, 0}, false},
        {"parallel", {0, 0, 0}, {10, 0, 0}, {0, 5, 0}, {10, 5, 0}, false},
        {"collinear", {0, 5, 0}, {10, 5, 0}, {2, 5, 0}, {8, 5, 0}, false},
        {"not a number", {NAN, 0, 0}, {5, 10, 0}, {0, 5, 0}, {10, 5, 0}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(segmentsIntersect(c.a1, c.a2, c.b1, c.b2), c.hit) << c.what;
}

TEST(Particle, AVerticalFallCollidesAndDiesOrBounces) {
    for (bool destroy : {true, false}) {
        OneEmitter fx;
        ParticleEmitter& e = fx.emitter();
        e.gravityForce = 100;  // falls straight down, x never changes
        e.bDestroyForCollision = destroy;
        CollisionPolygon floor;
        floor.points = {{-50, 20, -50, 20}, {50, 20, 50, 20}};
        e.collisionPolygons.push_back(floor);
        fx.step(0.1f);
        e.emitting = false;
        float lastY = 0;
        bool hit = false;
        for (int i = 0; i < 40 && !hit; ++i) {
            ASSERT_FALSE(e.particles.empty()) << "died early";
            lastY = fx.first().y;
            fx.step(0.05f);
            hit = e.particles.empty() || fx.first().bounceY != 0;
        }
        ASSERT_TRUE(hit) << "never reached the floor";
        if (destroy) {
            EXPECT_TRUE(e.particles.empty());
            continue;
        }
        Particle& p = fx.first();
        // put back above the floor, leaving upward along the mirrored direction
        EXPECT_FLOAT_EQ(p.y, lastY);
        EXPECT_LE(p.y, 20.0f);
        EXPECT_EQ(p.speed, 0.0f);
        EXPECT_EQ(p.fallSpeed, 0.0f);
        EXPECT_NEAR(p.bounceX, 0.0f, 1e-3);
        EXPECT_LT(p.bounceY, 0.0f);
        fx.step(0.01f);
        EXPECT_LT(fx.first().y, lastY);
    }
}

TEST(Particle, BounceSpeedIsThreeQuartersOfTheStepPerSecondOfIt) {
    OneEmitter fx;
    ParticleEmitter& e = fx.emitter();
    e.startSpeed0 = 100;  // along +x (angle 0)
    e.startAngleMove0 = e.startAngleMove1 = 0;
    CollisionPolygon wall;
    wall.points = {{15, -10, 15, -10}, {15, 10, 15, 10}};
    e.collisionPolygons.push_back(wall);
    fx.step(0.1f);  // born at 0 and moved 10
    e.emitting = false;
    ASSERT_FLOAT_EQ(fx.first().x, 10.0f);
    fx.step(0.1f);  // would reach 20: crosses the wall at 15
    Particle& p = fx.first();
    EXPECT_FLOAT_EQ(p.x, 10.0f);
    EXPECT_NEAR(p.bounceX, -75.0f, 1e-3);  // 0.75 x 10 units / 0.1 s, mirrored
    EXPECT_NEAR(p.bounceY, 0.0f, 1e-3);
}

TEST(Particle, ZeroTimeUpdatesLeaveNoNotANumber) {
    // settings as a file that omits them reads them: no interval, no life, fractions 0 and 1
    for (float dt : {0.0f, 1.0f}) {
        OneEmitter fx;
        ParticleEmitter& e = fx.emitter();
        e.timeForGenerate = 0;
        e.dtColor = dt;
        e.dtAlpha = 1.0f - dt;
        e.minLifeTime = e.maxLifeTime = 2;
        e.gravityForce = 5;
        e.startSpeed0 = 30;
        e.endSize = 0;
        e.bRotateMoveVector = true;
        e.speedRotation = 1;
        CollisionPolygon line;
        line.points = {{-100, 0, -100, 0}, {100, 0, 100, 0}};  // through the birth point
        e.collisionPolygons.push_back(line);
        for (int i = 0; i < 5; ++i) fx.step(0.0f);
        fx.step(0.016f);
        for (int i = 0; i < 5; ++i) fx.step(0.0f);
        ASSERT_FALSE(e.particles.empty());
        for (const Particle& p : e.particles) EXPECT_TRUE(allFinite(p)) << "dt " << dt;
    }
    // not-a-number and negative frame times count as 0
    OneEmitter fx;
    fx.system.update(NAN);
    fx.system.update(-5);
    ASSERT_FALSE(fx.emitter().particles.empty());
    EXPECT_EQ(fx.first().age, 0.0f);
}

TEST(Particle, StripFramesCycleWhenDrawn) {
    ParticleResources res;
    res.writePicture("strip4.png", 64, 16, std::vector<uint8_t>(64 * 16 * 4, 255));
    RecordingParticleAPI api;
    OneEmitter fx;
    ParticleEmitter& e = fx.emitter();
    e.loadSprite("strip4.png", api);
    e.partType = 2;
    e.animSpeed = 8;
    ASSERT_EQ(e.numAnimFrame, 4);
    std::vector<float> u0s;
    fx.step(0.0f);
    e.emitting = false;
    for (int i = 0; i < 6; ++i) {
        api.draws.clear();
        fx.system.draw(api);
        ASSERT_EQ(api.draws.size(), 1u);
        u0s.push_back(api.draws[0].texCoords[0]);
        fx.step(0.125f);  // one frame at 8 per second
    }
    // frames 0, 1, 2, 3, then the strip starts again
    EXPECT_EQ(u0s, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 0.0f, 0.25f}));

    e.numAnimFrame = 0;
    api.draws.clear();
    fx.system.draw(api);
    EXPECT_EQ(api.draws[0].texCoords[0], 0.0f);
    e.spriteImage.reset();
}

TEST(ParticleSystem, DrawsEmittersLastFirstBlendedAsTheirTypeSays) {
    ParticleSystem system;
    for (int blend : {0, 1, 2, 3}) {
        system.emitters.emplace_back(new ParticleEmitter(&system));
        ParticleEmitter& e = *system.emitters.back();
        e.partType = 0;
        e.blendType = blend;
        e.timeForGenerate = 0;
        e.numGenerateParticle = 1;
        e.minLifeTime = e.maxLifeTime = 5;
        e.color1R = e.color1G = e.color1B = e.color1A = 0.1f * (blend + 1);
        e.color2R = e.color2G = e.color2B = e.color2A = e.color1R;
        e.color3R = e.color3G = e.color3B = e.color3A = e.color1R;
    }
    system.update(1);
    RecordingParticleAPI api;
    system.draw(api);
    // clear (alpha), type 3 draws nothing, type 2 twice (alpha then additive), type 1 once
    // additive, type 0 once; flush, clear
    EXPECT_EQ(api.blendModes, (std::vector<int>{0, 0, 1, 0, 1, 0, 0, 0}));
    ASSERT_EQ(api.rects.size(), 4u);
    const uint32_t c3 = api.rects[0].colour, c2 = api.rects[2].colour, c1 = api.rects[3].colour;
    EXPECT_EQ(api.rects[1].colour, c3);
    EXPECT_EQ(c3 & 0xFF, 77u);  // 0.3 x 255
    EXPECT_EQ(c2 & 0xFF, 51u);
    EXPECT_EQ(c1 & 0xFF, 26u);
}

TEST(ParticleSystem, RestartClearsParticlesTimersAndEmitsAgain) {
    OneEmitter fx;
    ParticleEmitter& e = fx.emitter();
    e.timeForGenerate = 0.5f;
    fx.step(0.5f);
    fx.step(0.2f);
    ASSERT_EQ(e.particles.size(), 1u);
    fx.system.stopEmitting();
    EXPECT_FALSE(fx.system.isFinished());
    fx.system.restart();
    EXPECT_TRUE(e.particles.empty());
    EXPECT_EQ(e.generationTimer, 0.0f);
    EXPECT_TRUE(e.emitting);
    fx.step(0.3f);
    EXPECT_TRUE(e.particles.empty());  // the timer starts from 0 again
    fx.step(0.2f);
    EXPECT_EQ(e.particles.size(), 1u);

    fx.system.clearParticles();
    EXPECT_TRUE(e.particles.empty());
    EXPECT_TRUE(e.emitting);
}
