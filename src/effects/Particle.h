#pragma once
// One live particle of an emitter, and the collision test of its steps.
//
// Times are seconds as floats, positions and sizes are units of the system's coordinates,
// angles radians. Every setting is read through the emitter. Randomness comes from the one
// process-wide generator (base/Random.h): r below is a fresh value / 32767, n a fresh raw value.
#include <cmath>

#include "ofTypes.h"

class ParticleEmitter;
class ParticleSystemAPI;

// What one step of a particle reads from its emitter, taken once per update of the emitter
// (ParticleEmitter::stepSettings) so that the loop over the particles keeps it in registers.
// The products of a setting and the step's time are formed here in the order the step
// multiplies them, so the step's results are the same bit for bit.
struct ParticleStepSettings {
    float t = 0;
    float dtColor = 0, dtAlpha = 0;
    float color2R = 0, color2G = 0, color2B = 0, color2A = 0;
    float color3R = 0, color3G = 0, color3B = 0, color3A = 0;
    float endSize = 0;
    float frameStep = 0;    // animSpeed x t
    float windStepX = 0;    // windDirX x windForce x t
    float windStepY = 0;
    float fallStep = 0;     // t x 10 x gravityForce
    float t100 = 0;         // t x 100 (times the acceleration)
    bool rotateMoveVector = false;
    bool bounce = false;    // collisions bounce instead of destroying
};

class Particle {
public:
    bool alive = false;
    float life = 0;
    float age = 0;
    // Relative to the emitter's origin when the emitter's posType is 0, else in the system's
    // coordinates.
    float x = 0, y = 0;
    float size = 0;
    float sizeSpeed = 0;
    float frame = 0;
    float red = 0, green = 0, blue = 0, alpha = 0;
    // change per second from colour 1 to colour 2, and from colour 2 to colour 3 (r, g, b, a)
    float colourSpeed1[4] = {0, 0, 0, 0};
    float colourSpeed2[4] = {0, 0, 0, 0};
    float dirX = 1, dirY = 0;
    float speed = 0;
    float acceleration = 0;
    float rotationSpeed = 0;
    float angle = 0;
    float fallSpeed = 0;
    float bounceX = 0, bounceY = 0;
    ParticleEmitter* emitter = nullptr;

    // A new particle of the emitter: life, place in the birth area, size, colours, direction,
    // speed and acceleration drawn at random.
    void birth(ParticleEmitter* e);
    // Ages the particle by t seconds and moves it; (originX, originY) is the emitter's origin.
    // A particle whose age reaches its life, or that hits a collision segment of an emitter
    // that destroys on contact, is no longer alive afterwards. A step of zero time or length
    // never collides.
    void update(float t, float originX, float originY);
    // The step of update without the collision test: ages the particle, and when it is still
    // alive moves it, fades it and sizes it; returns whether it is alive.
    inline bool advance(const ParticleStepSettings& s);
    void draw(ParticleSystemAPI& api, float originX, float originY);
};

namespace particle_detail {
// Adds speed x t, then holds the value at the target once it gets there.
inline void stepToward(float& value, float speed, float t, float target) {
    if (speed == 0.0f) return;
    value += speed * t;
    if (speed < 0.0f && value < target) value = target;
    if (speed > 0.0f && value > target) value = target;
}
void normalise(float& x, float& y);
}  // namespace particle_detail

inline bool Particle::advance(const ParticleStepSettings& s) {
    using particle_detail::stepToward;
    const float t = s.t;
    age += t;
    if (life <= age || !(age == age)) {
        alive = false;
        return false;
    }
    if (age < s.dtColor * life) {
        stepToward(red, colourSpeed1[0], t, s.color2R);
        stepToward(green, colourSpeed1[1], t, s.color2G);
        stepToward(blue, colourSpeed1[2], t, s.color2B);
    } else {
        stepToward(red, colourSpeed2[0], t, s.color3R);
        stepToward(green, colourSpeed2[1], t, s.color3G);
        stepToward(blue, colourSpeed2[2], t, s.color3B);
    }
    if (age < s.dtAlpha * life)
        stepToward(alpha, colourSpeed1[3], t, s.color2A);
    else
        stepToward(alpha, colourSpeed2[3], t, s.color3A);

    frame += s.frameStep;
    stepToward(size, sizeSpeed, t, s.endSize);

    x += dirX * speed * t;
    y += dirY * speed * t;
    x += s.windStepX;
    y += s.windStepY;
    y += fallSpeed * t;
    fallSpeed += s.fallStep;
    speed += s.t100 * acceleration;
    angle -= rotationSpeed * t;

    if (s.rotateMoveVector) {
        const float phi = rotationSpeed * t;
        const float c = std::cos(phi), sn = std::sin(phi);
        const float nx = c * dirX - sn * dirY, ny = sn * dirX + c * dirY;
        dirX = nx;
        dirY = ny;
        particle_detail::normalise(dirX, dirY);
    }

    if (s.bounce) {
        x += bounceX * t;
        y += bounceY * t;
        bounceX *= 0.95f;
        bounceY *= 0.95f;
    }
    return true;
}

// Whether the step a1 -> a2 crosses the segment b1 -> b2, both ends included. A step or a
// segment of zero length, and parallel ones, never cross.
bool segmentsIntersect(const ofPoint& a1, const ofPoint& a2, const ofPoint& b1, const ofPoint& b2);

// The nearest integer, halves away from zero; not a number gives 0 and values beyond the int
// range are held at its ends.
int roundToInt(float v);
// The integer part (toward zero), with the same guards.
int truncToInt(float v);
