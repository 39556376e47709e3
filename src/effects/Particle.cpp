/*
 * Gives a particle its random start values, moves it step by step with a collision test against
 * the emitter's polygons, and draws it through the drawing interface. Birth must come first, since
 * it sets the emitter pointer that update and draw dereference. Birth turns the emitter's start
 * and end values into speeds per second, which each step then applies. Update compares the places
 * before and after the step, so a fast particle cannot jump over a segment.
 */
#include "effects/Particle.h"

#include <climits>
#include <cmath>

#include "effects/ParticleEmitter.h"
#include "effects/ParticleSystem.h"
#include "effects/ParticleSystemAPI.h"
#include "base/Random.h"

namespace {

float randUnit() { return static_cast<float>(qzRand()) / static_cast<float>(QZ_RAND_MAX); }

// num / den, or 0 where the quotient is not finite (a phase that never runs).
float speedOver(float num, float den) {
    if (den == 0.0f) return 0.0f;
    const float q = num / den;
    return std::isfinite(q) ? q : 0.0f;
}

using particle_detail::normalise;

}  // namespace

void particle_detail::normalise(float& x, float& y) {
    const float len = std::sqrt(x * x + y * y);
    // A zero or non-finite length leaves the vector as it is, so callers can still get a vector
    // that is not of length 1.
    if (len > 0.0f && std::isfinite(len)) {
        x /= len;
        y /= len;
    }
}

int roundToInt(float v) {
    // Only a NaN differs from itself.
    if (!(v == v)) return 0;
    // 2147483520 is the largest float below 2 to the power 31, so whatever passes both range tests
    // fits an int when converted.
    if (v >= 2147483520.0f) return INT_MAX;
    if (v <= -2147483520.0f) return INT_MIN;
    return static_cast<int>(std::lround(v));
}

int truncToInt(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483520.0f) return INT_MAX;
    if (v <= -2147483520.0f) return INT_MIN;
    return static_cast<int>(v);
}

bool segmentsIntersect(const ofPoint& a1, const ofPoint& a2, const ofPoint& b1, const ofPoint& b2) {
    // solved with cross products, so steps along either axis are handled alike
    const double dx = double(a2.x) - a1.x, dy = double(a2.y) - a1.y;
    const double ex = double(b2.x) - b1.x, ey = double(b2.y) - b1.y;
    if ((dx == 0 && dy == 0) || (ex == 0 && ey == 0)) return false;
    // Zero for parallel lines. For the step (0,0) to (10,0) and the segment (5,-5) to (5,5) it is
    // 100, and g and f both come out as 0.5, a crossing in the middle of each.
    const double denom = dx * ey - dy * ex;
    if (denom == 0 || !std::isfinite(denom)) return false;
    const double qx = double(b1.x) - a1.x, qy = double(b1.y) - a1.y;
    const double g = (qx * ey - qy * ex) / denom;  // along the step
    const double f = (qx * dy - qy * dx) / denom;  // along the segment
    if (!(g >= 0 && g <= 1)) return false;
    if (!(f >= 0 && f <= 1)) return false;
    return true;
}

void Particle::birth(ParticleEmitter* e) {
    emitter = e;
    alive = true;
    life = e->minLifeTime + randUnit() * (e->maxLifeTime - e->minLifeTime);
    age = 0;

    switch (e->typeResp) {
    case 0: {
        const int nx = qzRand();
        // Centres the raw value, giving about -0.5 to 0.5 of the size: a width of 200 spreads x
        // from about -100 to 100.
        x = static_cast<float>(nx - 16383) / 32767.0f * e->quadRespSizeX;
        const int ny = qzRand();
        y = static_cast<float>(ny - 16383) / 32767.0f * e->quadRespSizeY;
        break;
    }
    case 1: {
        const float a = randUnit() * 3.14f * 2.0f;
        // The distance is drawn evenly along the radius, not over the area, so particles lie
        // denser near the centre.
        const float d = randUnit() * e->sphereRespRad;
        x = std::cos(a) * d;
        y = std::sin(a) * d;
        break;
    }
    case 2:
        if (e->birthPoints.empty()) {
            x = y = 0;
        } else {
            const int count = static_cast<int>(e->birthPoints.size());
            int i = truncToInt(randUnit() * static_cast<float>(count));
            if (i < 0) i = 0;
            // The random value can be exactly 1, which with 4 points gives index 4; it is held at
            // 3.
            if (i > count - 1) i = count - 1;
            x = static_cast<float>(e->birthPoints[i].x);
            y = static_cast<float>(e->birthPoints[i].y);
        }
        break;
    default:
        x = y = 0;
        break;
    }
    // The place of system and emitter is added once here. With posType 0 the particle stays
    // relative and gets its place from the origin passed to update and draw.
    if (e->posType != 0) {
        const float sx = e->system ? e->system->x : 0.0f, sy = e->system ? e->system->y : 0.0f;
        x += sx + e->posX;
        y += sy + e->posY;
    }

    size = e->startSize0 + randUnit() * (e->startSize1 - e->startSize0);
    // Chosen so that the end size is reached as life ends: from 10 to 30 in 2 seconds is 10 per
    // second.
    sizeSpeed = speedOver(e->endSize - size, life);
    frame = e->bRndStartFrame ? randUnit() * static_cast<float>(e->numAnimFrame) : 0.0f;

    red = e->color1R;
    green = e->color1G;
    blue = e->color1B;
    alpha = e->color1A;
    // dtColor is the share of life spent going from colour 1 to colour 2: with a life of 4 and
    // 0.25, the phases last 1 and 3 seconds. Alpha has its own split.
    const float phase1 = life * e->dtColor, phase2 = life * (1.0f - e->dtColor);
    const float alpha1 = life * e->dtAlpha, alpha2 = life * (1.0f - e->dtAlpha);
    colourSpeed1[0] = speedOver(e->color2R - e->color1R, phase1);
    colourSpeed1[1] = speedOver(e->color2G - e->color1G, phase1);
    colourSpeed1[2] = speedOver(e->color2B - e->color1B, phase1);
    colourSpeed1[3] = speedOver(e->color2A - e->color1A, alpha1);
    colourSpeed2[0] = speedOver(e->color3R - e->color2R, phase2);
    colourSpeed2[1] = speedOver(e->color3G - e->color2G, phase2);
    colourSpeed2[2] = speedOver(e->color3B - e->color2B, phase2);
    colourSpeed2[3] = speedOver(e->color3A - e->color2A, alpha2);

    // The second setting is a spread added to the first, not an upper limit: 1 and 0.5 give angles
    // from 1 to 1.5. Speed and acceleration below work the same way.
    const float a = randUnit() * e->startAngleMove1 + e->startAngleMove0;
    dirX = std::cos(a);
    dirY = -std::sin(a);
    normalise(dirX, dirY);

    speed = randUnit() * e->startSpeed1 + e->startSpeed0;
    acceleration = randUnit() * e->acceleration1 + e->acceleration0;

    rotationSpeed = e->speedRotation;
    angle = 0;
    fallSpeed = 0;
    bounceX = bounceY = 0;
}

void Particle::update(float t, float originX, float originY) {
    const ParticleEmitter& e = *emitter;
    const ofPoint p0(x + originX, y + originY, 0);
    if (!advance(e.stepSettings(t))) return;

    // no time, no step: nothing can be crossed (and a bounce speed would divide by zero)
    if (e.collisionPolygons.empty() || !(t > 0.0f)) return;
    const ofPoint p1(x + originX, y + originY, 0);
    for (const CollisionPolygon& polygon : e.collisionPolygons) {
        const size_t count = polygon.points.size();
        // The points form an open line, closed only if the last point repeats the first. Writing j
        // + 1 on the left keeps an empty polygon from wrapping the unsigned count.
        for (size_t j = 0; j + 1 < count; ++j) {
            const CollisionPoint& pa = polygon.points[j];
            const CollisionPoint& pb = polygon.points[j + 1];
            const ofPoint b1(pa.x, pa.y, 0), b2(pb.x, pb.y, 0);
            if (!segmentsIntersect(p0, p1, b1, b2)) continue;
            // Back to where the step began, so the particle does not end up beyond the segment.
            x = p0.x - originX;
            y = p0.y - originY;
            if (e.bDestroyForCollision) {
                alive = false;
                continue;
            }
            float ux = b1.x - b2.x, uy = b1.y - b2.y;
            normalise(ux, uy);
            float mx = p1.x - p0.x, my = p1.y - p0.y;
            const float stepLength = std::sqrt(mx * mx + my * my);
            normalise(mx, my);
            const float dot = ux * mx + uy * my;
            // Mirrors the movement at the segment: the part along it stays, the part across it
            // flips. On a horizontal segment, (0.6, 0.8) becomes (0.6, -0.8).
            float bx = 2.0f * dot * ux - mx, by = 2.0f * dot * uy - my;
            normalise(bx, by);
            // Three quarters of the step's real speed is kept: 4 units in 0.1 seconds is 40 per
            // second and bounces at 30.
            const float bounceSpeed = std::fabs(0.75f * stepLength / t);
            bounceX = bx * bounceSpeed;
            bounceY = by * bounceSpeed;
            // The bounce speed was measured from the whole step, so it already contains falling
            // and own speed; keeping these would count them twice.
            fallSpeed = 0;
            speed = 0;
        }
    }
}

void Particle::draw(ParticleSystemAPI& api, float originX, float originY) {
    const ParticleEmitter& e = *emitter;
    const int X = roundToInt(x + originX), Y = roundToInt(y + originY), S = roundToInt(size);
    api.setColor(red, green, blue, alpha);

    ParticleSystemAPI::Image* sprite = e.spriteImage.get();
    if (e.partType == 0 || !sprite) {
        api.drawRect(X - S / 2, Y - S / 2, S, S);
        return;
    }
    if (e.partType != 1 && e.partType != 2) return;

    const int h = sprite->height();
    if (h <= 0) return;
    int sourceX = 0;
    if (e.partType == 2) {
        // The step only ever adds to the frame counter; the animation starts over here, when the
        // particle is drawn.
        if (truncToInt(frame) >= e.numAnimFrame) frame = 0;
        // Frames are squares side by side, as wide as the picture is high: at height 32, frame 3.7
        // starts at 96. The product is formed in 64 bits so that it can be clamped instead of
        // overflowing.
        const long long strip = static_cast<long long>(h) * truncToInt(frame);
        sourceX = strip > INT_MAX ? INT_MAX : strip < INT_MIN ? INT_MIN : static_cast<int>(strip);
    }
    const ParticleSystemAPI::Rect source(sourceX, 0, h, h);
    if (angle == 0.0f)
        api.drawImage(sprite, ParticleSystemAPI::Rect(X, Y, S, S), source);
    else
        api.drawImageRotated(sprite, X, Y, angle, size / static_cast<float>(h), source);
}
