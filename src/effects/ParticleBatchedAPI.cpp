/*
 * Collects sprites as quads per image and sends them to OpenGL in a few large triangle draws
 * instead of one draw per sprite. Each draw call computes the final corners and keeps the current
 * colour, and flush turns the waiting quads into vertex arrays and empties the batches. A change
 * of blend mode flushes first, while plain rectangles bypass the batches. One shared instance is
 * handed out by counted acquire and release calls, which must be paired.
 */
#include "effects/ParticleBatchedAPI.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "graphics/ScalingImage.h"
#include "graphics/ScreenScale.h"
#include "graphics/ofGraphics.h"

namespace {

ParticleBatchedAPI* gShared = nullptr;
int gUseCount = 0;

// Six vertices per quad: two floats of texture coordinates, two of position, one colour.
constexpr int kVertices = ParticleBatchedAPI::kMaxQuadsPerDraw * 6;
// Scratch arrays shared by all draws: flush refills them from the start for each draw.
float gTexCoords[kVertices * 2];
float gPositions[kVertices * 2];
uint32_t gColours[kVertices];

// A channel 0..1 as a byte: clamped first, halves rounded up.
int channelByte(float v) {
    if (!(v > 0.0f)) return 0;  // also not a number
    if (v >= 1.0f) return 255;
    // For example 0.5 becomes 127.5 + 0.5, so 128.
    return static_cast<int>(std::floor(v * 255.0f + 0.5f));
}

float clampUnit(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

}  // namespace

ParticleBatchedAPI* ParticleBatchedAPI::acquire() {
    if (!gShared) {
        gShared = new ParticleBatchedAPI();
        gUseCount = 1;
    } else {
        ++gUseCount;
    }
    return gShared;
}

void ParticleBatchedAPI::release() {
    if (!gShared) return;
    // The last user deletes the instance, so pointers from earlier acquire calls are dangling
    // afterwards; the next acquire makes a new one.
    if (gUseCount <= 1) {
        delete gShared;
        gShared = nullptr;
        gUseCount = 0;
    } else {
        --gUseCount;
    }
}

ParticleBatchedAPI* ParticleBatchedAPI::shared() { return gShared; }

int ParticleBatchedAPI::sharedUseCount() { return gUseCount; }

void ParticleBatchedAPI::setBlendMode(int mode) {
    // The waiting quads were queued under the old mode and have to be drawn before it changes.
    flush();
    applyBlendMode(mode);
}

void ParticleBatchedAPI::applyBlendMode(int mode) {
    if (mode == 1)
        ofEnableAdditiveBlending();
    else
        ofEnableAlphaBlending();
}

void ParticleBatchedAPI::setColor(float red, float green, float blue, float alpha) {
    red_ = channelByte(red);
    green_ = channelByte(green);
    blue_ = channelByte(blue);
    alpha_ = channelByte(alpha);
    // Red goes into the lowest byte, so that on a little-endian machine memory holds red, green,
    // blue, alpha, the order in which glColorPointer reads them. Opaque red is 0xFF0000FF.
    colour_ = static_cast<uint32_t>(red_) | static_cast<uint32_t>(green_) << 8 |
             static_cast<uint32_t>(blue_) << 16 | static_cast<uint32_t>(alpha_) << 24;
}

// Drawn at once, so a rectangle lies beneath sprites still waiting for the flush, even those
// queued before it.
void ParticleBatchedAPI::drawRect(int x, int y, int width, int height) { drawRectNow(x, y, width, height); }

void ParticleBatchedAPI::drawRectNow(int x, int y, int width, int height) {
    // the framework colour is only needed here, so it is set here and not for every sprite
    ofSetColor(red_, green_, blue_, alpha_);
    // The base class is named explicitly, because this class's own drawRect leads back here and
    // would recurse without end.
    ParticleOFAPI::drawRect(x, y, width, height);
}

void ParticleBatchedAPI::drawImage(Image* image, const Rect& destination, const Rect& source) {
    // The destination's x and y are taken as the centre of the sprite, not its corner, since
    // addQuad lays the corners out around them.
    addQuad(image, static_cast<float>(destination.x), static_cast<float>(destination.y),
            static_cast<float>(destination.width), static_cast<float>(destination.height), 0.0f, &source);
}

void ParticleBatchedAPI::drawImage(Image* image, int x, int y, int width, int height) {
    addQuad(image, static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
            static_cast<float>(height), 0.0f, nullptr);
}

void ParticleBatchedAPI::drawImageRotated(Image* image, int x, int y, float angle, float scale,
                                          const Rect& source) {
    if (!isImageValid(image)) return;
    float w, h;
    // An empty source means the whole picture, so the size then comes from the picture itself.
    if (source.width > 0 && source.height > 0) {
        w = source.width * scale;
        h = source.height * scale;
    } else {
        OFImage* of = static_cast<OFImage*>(image);
        w = of->image->getWidth() * scale;
        h = of->image->getHeight() * scale;
    }
    addQuad(image, static_cast<float>(x), static_cast<float>(y), w, h, angle, &source);
}

void ParticleBatchedAPI::drawImageRotated(Image* image, int x, int y, float angle, float scale) {
    if (!isImageValid(image)) return;
    OFImage* of = static_cast<OFImage*>(image);
    addQuad(image, static_cast<float>(x), static_cast<float>(y), of->image->getWidth() * scale,
            of->image->getHeight() * scale, angle, nullptr);
}

void ParticleBatchedAPI::addQuad(Image* image, float x, float y, float w, float h, float angle,
                                 const Rect* source) {
    if (!isImageValid(image)) return;
    ParticleQuad quad;
    quad.image = image;
    quad.colour = colour_;

    // the part of the picture shown: the source rectangle in the picture's logical units
    if (source && source->width > 0 && source->height > 0) {
        const float iw = static_cast<float>(image->width()), ih = static_cast<float>(image->height());
        if (iw > 0 && ih > 0) {
            // Stored as fractions of the picture: in a strip 128 wide, a source at 96 with width
            // 32 gives 0.75 to 1. Clamping keeps a rectangle that reaches past the edge inside the
            // picture.
            quad.u0 = clampUnit(source->x / iw);
            quad.u1 = clampUnit((source->x + source->width) / iw);
            quad.v0 = clampUnit(source->y / ih);
            quad.v1 = clampUnit((source->y + source->height) / ih);
        }
    }

    const float c = angle != 0.0f ? std::cos(angle) : 1.0f;
    const float s = angle != 0.0f ? std::sin(angle) : 0.0f;
    // Applied after the rotation to centre and offsets alike, so the stored corners are already
    // scaled and flush only copies them.
    const float b = ScreenScale::instance().baseFactor;
    const float hw = w * 0.5f, hh = h * 0.5f;
    // The corner order, starting at the smallest x and y and going along x first, must match the
    // texture coordinate tables in flush, or the sprite shows twisted.
    const float offsets[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    for (int i = 0; i < 4; ++i) {
        const float ox = offsets[i][0], oy = offsets[i][1];
        quad.corners[i] = ofPoint((x + c * ox - s * oy) * b, (y + s * ox + c * oy) * b, 0);
    }
    // Sprites of one image keep their order, but between images the container's order decides, not
    // the order of the calls. The image is held as a bare pointer and must live until the next
    // flush or clear.
    batches_[image].push_back(quad);
}

void ParticleBatchedAPI::clear() {
    // Set directly and not through setBlendMode, which would flush and so draw the quads that are
    // to be discarded here.
    applyBlendMode(0);
    batches_.clear();
}

size_t ParticleBatchedAPI::pendingQuads() const {
    size_t n = 0;
    for (const auto& batch : batches_) n += batch.second.size();
    return n;
}

void ParticleBatchedAPI::flush() {
    ++counters_.flushes;
    for (auto& batch : batches_) {
        OFImage* image = static_cast<OFImage*>(batch.first);
        const std::vector<ParticleQuad>& quads = batch.second;
        float s = 1, t = 1;
        // Quads of an image without a usable texture are not kept for later; the clear at the end
        // drops them.
        if (quads.empty() || !prepareTexture(*image, s, t)) continue;
        // a batch larger than the arrays is drawn in several draws, none dropped
        for (size_t first = 0; first < quads.size(); first += kMaxQuadsPerDraw) {
            const size_t count = std::min<size_t>(kMaxQuadsPerDraw, quads.size() - first);
            float* tc = gTexCoords;
            float* pos = gPositions;
            uint32_t* col = gColours;
            for (size_t q = first; q < first + count; ++q) {
                const ParticleQuad& quad = quads[q];
                // Scales picture fractions to the part of the texture the picture fills: with s at
                // 0.75, a u of 1 becomes 0.75. This waits until the flush because a reload may
                // only then provide the texture.
                const float u0 = quad.u0 * s, u1 = quad.u1 * s, v0 = quad.v0 * t, v1 = quad.v1 * t;
                // triangles (0, 1, 3) and (3, 1, 2)
                static const int order[6] = {0, 1, 3, 3, 1, 2};
                const float us[4] = {u0, u1, u1, u0};
                const float vs[4] = {v0, v0, v1, v1};
                for (int k : order) {
                    *tc++ = us[k];
                    *tc++ = vs[k];
                    *pos++ = quad.corners[k].x;
                    *pos++ = quad.corners[k].y;
                    *col++ = quad.colour;
                }
            }
            drawTriangles(*image, gTexCoords, gPositions, gColours, static_cast<int>(count) * 6);
            ++counters_.draws;
            counters_.quads += static_cast<long>(count);
        }
    }
    batches_.clear();
}

bool ParticleBatchedAPI::prepareTexture(OFImage& image, float& s, float& t) {
    if (!image.image) return false;
    ofTexture& texture = image.image->getTextureReference();
    // One reload is tried for a texture that is gone; the second test catches its failure.
    if (!texture.hasValidTexture()) image.image->reload();
    if (!texture.hasValidTexture()) return false;
    const ofTextureData& data = texture.getTextureData();
    s = data.tex_t;
    t = data.tex_u;
    return true;
}

void ParticleBatchedAPI::drawTriangles(OFImage& image, const float* texCoords, const float* positions,
                                       const uint32_t* colours, int vertexCount) {
    ofTextureData& data = image.image->getTextureReference().getTextureData();
    // the positions are the widget's own: GL's matrix takes the drawing layer's pending transform
    ofFlushTransform();
    ofUseTexture(data.textureTarget, data.textureName);
    ofUseClientArrays(true, true);
    // These calls only note addresses in tightly packed client memory. The arrays are read by
    // glDrawArrays, so they must stay unchanged until it returns.
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    glVertexPointer(2, GL_FLOAT, 0, positions);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours);
    glDrawArrays(GL_TRIANGLES, 0, vertexCount);
}
