/*
 * Passes each frame's update and draw on to the emitters and sums up their state; a system is
 * finished only when its emitters have both stopped emitting and run out of particles.
 */
#include "effects/ParticleSystem.h"

#include <cmath>

#include "effects/ParticleSystemAPI.h"

void ParticleSystem::update(float hundredths) {
    float t = hundredths * 0.01f;
    // NaN is not below 0, so the sign test alone would let it through. An input of 2 gives 0.02
    // seconds.
    if (!std::isfinite(t) || t < 0.0f) t = 0.0f;
    for (auto& emitter : emitters) emitter->update(this, t);
}

void ParticleSystem::draw(ParticleSystemAPI& api) {
    api.clear();
    for (auto it = emitters.rbegin(); it != emitters.rend(); ++it) (*it)->draw(this, api);
    api.flush();
    api.clear();
}

void ParticleSystem::stopEmitting() {
    for (auto& emitter : emitters) emitter->emitting = false;
}

void ParticleSystem::clearParticles() {
    for (auto& emitter : emitters) emitter->clearParticles();
}

void ParticleSystem::restart() {
    for (auto& emitter : emitters) emitter->restart();
}

bool ParticleSystem::isFinished() const {
    for (const auto& emitter : emitters) {
        if (emitter->emitting || !emitter->particles.empty()) return false;
    }
    return true;
}

size_t ParticleSystem::particleCount() const {
    size_t n = 0;
    for (const auto& emitter : emitters) n += emitter->particles.size();
    return n;
}
