/*
 * Runs an emitter's particles from burst to death and prepares the sprite and birth points they
 * use. update adds a burst when one is due, steps the live particles and packs the survivors to
 * the front of one vector, which draw then walks in the same order. stepSettings gathers what a
 * step needs, so that the plain loop doesn't go back to the emitter for each particle. copyFor
 * turns a loaded emitter into a fresh one for another system.
 */
#include "effects/ParticleEmitter.h"

#include <cmath>

#include "effects/ParticleSystem.h"
#include "ofLog.h"

ParticleEmitter::ParticleEmitter(ParticleSystem* owner) : system(owner) {}

ParticleEmitter::~ParticleEmitter() = default;

// The system's place is read on each call, so with posType 0 moving the system moves the result:
// posX 20 gives 120 in a system at x 100 and 150 once x is 130.
void ParticleEmitter::origin(float& ox, float& oy) const {
    if (posType == 0) {
        ox = posX + (system ? system->x : 0.0f);
        oy = posY + (system ? system->y : 0.0f);
    } else {
        ox = oy = 0;
    }
}

void ParticleEmitter::update(ParticleSystem* owner, float t) {
    float ox, oy;
    origin(ox, oy);
    // Time also gathers while emitting is off, so a burst may be due on the first update after it
    // is switched on again.
    generationTimer += t;
    if (timeForGenerate <= generationTimer && emitting) {
        // The excess is dropped, so one update makes at most one burst: timeForGenerate 0.01 with
        // a step of 0.05 gives one, not five.
        generationTimer = 0;
        // a burst is made whole or not at all
        const long long k = numGenerateParticle;
        // Summed in 64 bits so that a huge burst size can't overflow. With maxParticles 1000 and
        // bursts of 3, 997 live particles leave room and 998 don't.
        if (k > 0 && static_cast<long long>(maxParticles) >= k + static_cast<long long>(particles.size())) {
            for (long long i = 0; i < k; ++i) {
                particles.emplace_back();
                particles.back().birth(this);
            }
        }
    }
    // update in place, dropping the dead and keeping the order
    size_t kept = 0;
    // Taken after the burst, so newborn particles are stepped in this same update. The pointer
    // below stays valid because nothing is added from here on.
    const size_t count = particles.size();
    Particle* const all = particles.data();
    if (collisionPolygons.empty()) {
        // without collision lines a step is advance alone, with the settings read once
        const ParticleStepSettings settings = stepSettings(t);
        for (size_t i = 0; i < count; ++i) {
            // moved up over the dead before the step: the copy reads what the last update
            // wrote, not the stores of this step still on their way
            if (kept != i) all[kept] = all[i];
            // A dead particle doesn't advance kept, so the next one overwrites its slot: when B of
            // A, B, C dies, C moves to slot 1.
            if (all[kept].advance(settings)) ++kept;
        }
    } else {
        for (size_t i = 0; i < count; ++i) {
            all[i].update(t, ox, oy);
            if (!all[i].alive) continue;
            if (kept != i) all[kept] = all[i];
            ++kept;
        }
    }
    particles.resize(kept);
}

ParticleStepSettings ParticleEmitter::stepSettings(float t) const {
    ParticleStepSettings s;
    s.t = t;
    s.dtColor = dtColor;
    s.dtAlpha = dtAlpha;
    s.color2R = color2R;
    s.color2G = color2G;
    s.color2B = color2B;
    s.color2A = color2A;
    s.color3R = color3R;
    s.color3G = color3G;
    s.color3B = color3B;
    s.color3A = color3A;
    s.endSize = endSize;
    // A fraction of a frame: animSpeed 8 with a step of 0.05 gives 0.4.
    s.frameStep = animSpeed * t;
    s.windStepX = windDirX * windForce * t;
    s.windStepY = windDirY * windForce * t;
    s.fallStep = t * 10.0f * gravityForce;
    s.t100 = t * 100.0f;
    s.rotateMoveVector = bRotateMoveVector;
    s.bounce = !bDestroyForCollision;
    return s;
}

void ParticleEmitter::draw(ParticleSystem* owner, ParticleSystemAPI& api) {
    float ox, oy;
    origin(ox, oy);
    auto drawAll = [&] {
        for (Particle& p : particles) p.draw(api, ox, oy);
    };
    switch (blendType) {
    case 0:
        api.setBlendMode(0);
        drawAll();
        break;
    case 1:
        api.setBlendMode(1);
        drawAll();
        // Puts alpha blending back, so that whatever is drawn next isn't additive.
        api.setBlendMode(0);
        break;
    case 2:
        api.setBlendMode(0);
        drawAll();
        // The batched interface flushes on a mode change, so the first pass is drawn with alpha
        // before the second is collected.
        api.setBlendMode(1);
        drawAll();
        api.setBlendMode(0);
        break;
    default:
        break;
    }
}

void ParticleEmitter::clearParticles() { particles.clear(); }

void ParticleEmitter::restart() {
    particles.clear();
    generationTimer = 0;
    emitting = true;
}

void ParticleEmitter::loadSprite(const std::string& spriteFile, ParticleSystemAPI& api) {
    spriteImage.reset();
    spriteName = spriteFile;
    spriteImage.reset(api.loadImage(spriteFile, false));
    if (!spriteImage) {
        partType = 0;
        return;
    }
    const int h = spriteImage->height();
    // Frames are squares as high as the picture: 256 by 64 gives 4. The test also guards the
    // division.
    if (h != 0)
        numAnimFrame = spriteImage->width() / h;
    else
        partType = 0;
}

void ParticleEmitter::loadBirthMask(const std::string& maskFile, ParticleSystemAPI& api) {
    birthPoints.clear();
    if (maskFile.empty()) return;
    respMaskName = maskFile;
    std::unique_ptr<ParticleSystemAPI::Image> image(api.loadImage(maskFile, true));
    if (!image) return;
    ParticleSystemAPI::Image::PixelCopy copy;
    if (!image->copyPixels(copy)) return;
    // the scan walks the copy by its own size and pixel stride
    const long long w = copy.width, h = copy.height, bpp = copy.bytesPerPixel;
    // Guards the scan below, which reads w * h * bpp bytes with no further checks.
    if (w <= 0 || h <= 0 || bpp <= 0 || static_cast<long long>(copy.bytes.size()) < w * h * bpp) return;
    const float unit = std::isfinite(copy.unitsPerPixel) ? copy.unitsPerPixel : 1.0f;
    const uint8_t* row = copy.bytes.data();
    for (long long r = 0; r < h; ++r, row += w * bpp) {
        for (long long c = 0; c < w; ++c) {
            const uint8_t* pixel = row + c * bpp;
            unsigned sum = 0;
            for (long long k = 0; k < bpp; ++k) sum |= pixel[k];
            if (!sum) continue;
            if (birthPoints.size() >= kMaxBirthPoints) {
                ofLog(OF_WARNING, "birth mask %s has more points than are kept", maskFile.c_str());
                return;
            }
            BirthPoint point;
            const long long dx = c - w / 2, dy = r - h / 2;  // whole pixels from the centre
            point.x = truncToInt(static_cast<float>(dx) * unit);
            point.y = truncToInt(static_cast<float>(dy) * unit);
            birthPoints.push_back(point);
        }
    }
}

std::unique_ptr<ParticleEmitter> ParticleEmitter::copyFor(ParticleSystem* owner, ParticleSystemAPI& api) const {
    std::unique_ptr<ParticleEmitter> copy(new ParticleEmitter(owner));
    // Assigns only the settings base; the run-time members keep a new emitter's values unless set
    // below.
    static_cast<ParticleEmitterSettings&>(*copy) = *this;
    copy->generationTimer = generationTimer;
    copy->birthPoints = birthPoints;
    // the copy's own sprite; the mask is not read again
    copy->spriteImage.reset(api.loadImage(spriteName, false));
    return copy;
}
