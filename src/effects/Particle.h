#pragma once
// One live particle of an emitter, and the collision test of its steps.
//
// Times are seconds as floats, positions and sizes are units of the system's coordinates,
// angles radians. Every setting is read through the emitter. Randomness comes from the one
// process-wide generator (utils/Random.h): r below is a fresh value / 32767, n a fresh raw value.
#include "ofTypes.h"

class ParticleEmitter;
class ParticleSystemAPI;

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
    void draw(ParticleSystemAPI& api, float originX, float originY);
};

// Whether the step a1 -> a2 crosses the segment b1 -> b2, both ends included. A step or a
// segment of zero length, and parallel ones, never cross.
bool segmentsIntersect(const ofPoint& a1, const ofPoint& a2, const ofPoint& b1, const ofPoint& b2);

// The nearest integer, halves away from zero; not a number gives 0 and values beyond the int
// range are held at its ends.
int roundToInt(float v);
// The integer part (toward zero), with the same guards.
int truncToInt(float v);
