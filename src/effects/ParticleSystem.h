#pragma once
// One particle effect: its emitters, advanced and drawn once per frame by its owner (the
// particle widget). Made by ParticleEmitterLoader from a ".ps" file; the caller owns it.
// Main thread only.
#include <memory>
#include <vector>

#include "effects/ParticleEmitter.h"

class ParticleSystemAPI;

class ParticleSystem {
public:
    ParticleSystem() = default;
    ~ParticleSystem() = default;
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // the origin of the system's coordinates
    float x = 0, y = 0;
    std::vector<std::unique_ptr<ParticleEmitter>> emitters;  // file order
    bool mandatory = false;

    // Advances every emitter, in order, by hundredths x 0.01 seconds (a negative or
    // non-finite time counts as 0).
    void update(float hundredths);
    // Clears the interface's batches, draws the emitters from the last to the first (so the
    // first lies on top), flushes and clears again.
    void draw(ParticleSystemAPI& api);
    // No emitter makes new particles; live ones go on until they die.
    void stopEmitting();
    void clearParticles();
    // Every emitter without particles, its burst timer at 0 and emitting again.
    void restart();
    // No emitter emitting and none with particles (true for a system without emitters).
    bool isFinished() const;
    // Live particles of all emitters.
    size_t particleCount() const;
};
