#pragma once
// One emitter of a particle system: its settings as the ".ps" file gives them (see
// ParticleEmitterLoader.h for the format), its burst timer and its live particles.
//
// Each update the burst timer grows by the frame time; once it reaches timeForGenerate the
// emitter (while emitting) makes numGenerateParticle particles at once, when all of them fit
// under maxParticles, and the timer starts again from 0 whether or not they were made.
// Then every particle is updated, oldest first, and the dead ones are dropped.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "effects/Particle.h"
#include "effects/ParticleSystemAPI.h"

class ParticleSystem;

// A collision point: (x, y) in the system's coordinates, (fileX, fileY) as read.
struct CollisionPoint {
    float x = 0, y = 0;
    float fileX = 0, fileY = 0;
};

// An open line through its points (closed when the last point repeats the first).
struct CollisionPolygon {
    std::vector<CollisionPoint> points;
};

struct BirthPoint {
    int32_t x = 0, y = 0;
};

// The settings of an emitter, each named as its attribute in the file, with the values a new
// emitter holds before its attributes are read.
struct ParticleEmitterSettings {
    // --- what is born and how often -----------------------------------------------------
    std::string name = "Emitter";
    int maxParticles = 1000;
    float timeForGenerate = 0.01f;  // seconds between bursts
    int numGenerateParticle = 3;     // particles per burst
    float minLifeTime = 2.0f, maxLifeTime = 3.0f;

    // --- how it looks -----------------------------------------------------------------------
    int partType = 1;  // 0 plain square, 1 sprite, 2 strip of square frames
    float posX = 0, posY = 0;
    float startSize0 = 8, startSize1 = 32, endSize = 4;
    int typeResp = 0;  // birth area: 0 rectangle, 1 disc, 2 mask
    float quadRespSizeX = 5, quadRespSizeY = 5;
    float sphereRespRad = 100;
    std::string respMaskName;
    std::string spriteName = "data/particles/gfx_spot_01.png";
    int numAnimFrame = 0;
    float animSpeed = 8;  // frames per second
    bool bRndStartFrame = false;
    int blendType = 2;  // 0 alpha, 1 additive, 2 alpha then additive
    float color1R = 1, color1G = 0.5f, color1B = 0.2f, color1A = 0;
    float color2R = 0.5f, color2G = 0.35f, color2B = 0.35f, color2A = 1;
    float color3R = 0, color3G = 0.2f, color3B = 0.5f, color3A = 0;
    float dtColor = 0.5f;  // fraction of the life where red, green and blue reach colour 2
    float dtAlpha = 0.3f;  // the same for alpha

    // --- how it moves -------------------------------------------------------------------------
    float startAngleMove0 = 1.3955556f, startAngleMove1 = 0.3488889f;  // radians, base and extent
    float startSpeed0 = 10, startSpeed1 = 20;
    float acceleration0 = 0.2f, acceleration1 = 0.3f;
    int posType = 1;  // 0 particles move with the emitter, 1 they stay where they were born
    float speedRotation = 0;
    bool bRotateMoveVector = false;

    // --- what pulls it and what it hits ---------------------------------------------------
    float gravityForce = 0;
    float windDirX = 1, windDirY = 0;
    float windForce = 0;
    std::vector<CollisionPolygon> collisionPolygons;
    bool bDestroyForCollision = false;
};

class ParticleEmitter : public ParticleEmitterSettings {
public:
    explicit ParticleEmitter(ParticleSystem* owner);
    ~ParticleEmitter();
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;

    // --- run time ------------------------------------------------------------------------------
    float generationTimer = 0;
    bool emitting = true;
    std::vector<Particle> particles;  // oldest first
    std::unique_ptr<ParticleSystemAPI::Image> spriteImage;
    std::vector<BirthPoint> birthPoints;
    ParticleSystem* system = nullptr;

    // The origin particles of posType 0 are placed from: (posX, posY) plus the system's origin;
    // (0, 0) for posType 1.
    void origin(float& ox, float& oy) const;
    void update(ParticleSystem* owner, float t);
    // What a step of t seconds of this emitter's particles reads from it.
    ParticleStepSettings stepSettings(float t) const;
    // Blended as blendType says, oldest particle first.
    void draw(ParticleSystem* owner, ParticleSystemAPI& api);
    void clearParticles();
    // No particles, the burst timer at 0, emitting again.
    void restart();

    // Replaces the sprite with the picture of that name. Without a picture object the
    // particles become plain squares; otherwise a strip of square frames gives numAnimFrame.
    void loadSprite(const std::string& spriteFile, ParticleSystemAPI& api);
    // Every pixel of the picture with a non-zero byte becomes a birth point, in logical units
    // around the picture's centre, row by row from the top. An empty name only empties the
    // points.
    void loadBirthMask(const std::string& maskFile, ParticleSystemAPI& api);

    // A new emitter of owner with these settings, birth points and collision lines, its own
    // sprite loaded through api, no particles, emitting.
    std::unique_ptr<ParticleEmitter> copyFor(ParticleSystem* owner, ParticleSystemAPI& api) const;

    // Birth points kept at most from one mask picture.
    static constexpr size_t kMaxBirthPoints = 1u << 18;
};
