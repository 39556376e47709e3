#pragma once
// Batches of textured, coloured triangles drawn with one call per run of pieces that share a
// picture. Widgets that draw many small pieces (the radial progress bar, skeletons) queue them
// here; the buffer draws and empties itself when the picture or the batch key changes, when
// it is full, or when the caller flushes it. The platform device creates the buffer
// (Device::createVertexBuffer); the caller owns it. Main thread only.
#include <cstdint>

class ofBaseHasTexture;

// One vertex: drawing position, a third coordinate carried but not drawn, a colour (red,
// green, blue, alpha bytes) and a texture point in pixels of the picture.
struct BufferVertex {
    float x = 0, y = 0, z = 0;
    uint8_t color[4] = {255, 255, 255, 255};
    float u = 0, v = 0;
};

// A triangle with its picture (null for untextured pieces) and a key that separates batches.
struct BufferTriangle {
    BufferVertex vertices[3];
    ofBaseHasTexture* image = nullptr;
    uintptr_t batchKey = 0;
};

// A quad of corners 0, 1, 2, 3 (drawn as the triangles 0-1-3 and 3-2-1).
struct BufferQuad {
    BufferVertex vertices[4];
    ofBaseHasTexture* image = nullptr;
    uintptr_t batchKey = 0;
};

class VertexBuffer {
public:
    virtual ~VertexBuffer() = default;
    virtual void addTriangle(const BufferTriangle& triangle) = 0;
    virtual void addQuad(const BufferQuad& quad) = 0;
    // Draws and empties the waiting pieces; nothing when none wait.
    virtual void flush() = 0;
};

// Sets a vertex's colour from 0xAARRGGBB.
inline void setVertexColour(BufferVertex& vertex, uint32_t argb) {
    vertex.color[0] = static_cast<uint8_t>(argb >> 16);
    vertex.color[1] = static_cast<uint8_t>(argb >> 8);
    vertex.color[2] = static_cast<uint8_t>(argb);
    vertex.color[3] = static_cast<uint8_t>(argb >> 24);
}
