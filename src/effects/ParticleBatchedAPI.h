#pragma once
// The particle drawing interface every particle widget shares: sprites are collected as
// textured quads in one batch per picture and drawn with one vertex-array call per batch (per
// 2,000 quads) when flushed; untextured rectangles are drawn at once. The quads are placed on
// the processor in drawing units (logical x the screen's base factor), so no matrix changes per
// particle.
//
// One shared instance lives while particle widgets use it: acquire() creates it on first use
// and counts the users, release() gives a use back and deletes it with the last one.
// Main thread only (it draws with OpenGL); the vertex arrays are process-wide.
#include <cstdint>
#include <map>
#include <vector>

#include "effects/ParticleOFAPI.h"
#include "ofTypes.h"

// One sprite waiting to be drawn: four corners in drawing units (z 0), clockwise from the
// top-left one of the unturned quad, its packed colour and the part of the picture it shows
// (texture fractions 0..1 of the picture).
struct ParticleQuad {
    ParticleSystemAPI::Image* image = nullptr;
    ofPoint corners[4];
    uint32_t colour = 0xFFFFFFFFu;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

class ParticleBatchedAPI : public ParticleOFAPI {
public:
    // Quads drawn by one vertex-array call (six vertices each).
    static constexpr int kMaxQuadsPerDraw = 2000;

    ParticleBatchedAPI() = default;
    ~ParticleBatchedAPI() override = default;
    ParticleBatchedAPI(const ParticleBatchedAPI&) = delete;
    ParticleBatchedAPI& operator=(const ParticleBatchedAPI&) = delete;

    // The shared instance: created by the first call, one more use by every later one.
    static ParticleBatchedAPI* acquire();
    // Gives one use back; the last one deletes the instance (the next acquire makes a new one).
    static void release();
    // The shared instance (null when nobody holds it) and its use count.
    static ParticleBatchedAPI* shared();
    static int sharedUseCount();

    // Flushes, then switches blending: 1 additive, anything else alpha blending.
    void setBlendMode(int mode) override;
    // Channels are clamped to 0..1 (not a number reads 0) and rounded to bytes.
    void setColor(float red, float green, float blue, float alpha) override;
    // Drawn at once in the current colour.
    void drawRect(int x, int y, int width, int height) override;
    void drawImage(Image* image, const Rect& destination, const Rect& source) override;
    void drawImage(Image* image, int x, int y, int width, int height) override;
    void drawImageRotated(Image* image, int x, int y, float angle, float scale,
                          const Rect& source) override;
    void drawImageRotated(Image* image, int x, int y, float angle, float scale) override;
    // Alpha blending on; collected quads are dropped undrawn.
    void clear() override;
    // Every batch in picture-address order, in draws of at most kMaxQuadsPerDraw quads; then
    // the batches are dropped.
    void flush() override;

    // The packed colour of new quads: red in the lowest byte, then green, blue, alpha.
    uint32_t packedColour() const { return colour_; }
    // Quads collected and not yet drawn.
    size_t pendingQuads() const;
    const std::map<Image*, std::vector<ParticleQuad>>& pendingBatches() const { return batches_; }

    // What was drawn since construction (or resetCounters): flush calls, vertex-array draws,
    // quads drawn.
    struct Counters {
        long flushes = 0;
        long draws = 0;
        long quads = 0;
    };
    const Counters& counters() const { return counters_; }
    void resetCounters() { counters_ = Counters(); }

protected:
    // The drawing steps that touch OpenGL; tests and benchmarks replace them.
    virtual void applyBlendMode(int mode);
    // The picture's texture made ready (reloaded when it is gone) and the texture coordinates
    // of its right and bottom edge; false when there is nothing to draw with.
    virtual bool prepareTexture(OFImage& image, float& s, float& t);
    // Draws vertexCount vertices as triangles from the process-wide arrays.
    virtual void drawTriangles(OFImage& image, const float* texCoords, const float* positions,
                               const uint32_t* colours, int vertexCount);
    virtual void drawRectNow(int x, int y, int width, int height);

    uint32_t colour_ = 0xFFFFFFFFu;
    std::map<Image*, std::vector<ParticleQuad>> batches_;

private:
    void addQuad(Image* image, float x, float y, float w, float h, float angle, const Rect* source);

    int red_ = 255, green_ = 255, blue_ = 255, alpha_ = 255;
    Counters counters_;
};
