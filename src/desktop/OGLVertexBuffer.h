#pragma once
// The vertex buffer of the desktop devices: a vertex store allocated once at construction
// and drawn with OpenGL client arrays, one glDrawArrays per batch.
//
// Texture points arrive in pixels of the picture and are converted when a piece is added
// (divided by the picture's size and multiplied by the texture's used extent; rectangle
// textures keep pixels). A piece that needs more places than the whole store holds can never
// fit: it is refused with a log line instead of being written past the end.
#include <cstdint>
#include <vector>

#include "gui/VertexBuffer.h"

class OGLVertexBuffer : public VertexBuffer {
public:
    // capacity in vertices (the device refuses 0)
    explicit OGLVertexBuffer(uint32_t capacity);
    ~OGLVertexBuffer() override;

    void addTriangle(const BufferTriangle& triangle) override;
    void addQuad(const BufferQuad& quad) override;
    void flush() override;

    uint32_t capacity() const { return static_cast<uint32_t>(vertices_.size()); }
    uint32_t waiting() const { return used_; }
    const std::vector<BufferVertex>& store() const { return vertices_; }

    // The largest number of vertices one flush has drawn in this process.
    static uint32_t largestFlush();

protected:
    // Draws count vertices as triangles with the picture's texture (null: untextured).
    // Skipped without a GL context on this thread.
    virtual void drawBatch(const BufferVertex* first, uint32_t count, ofBaseHasTexture* picture);

private:
    // Flushes as the rules for a piece of `places` vertices demand; false when the piece
    // cannot fit even in an empty store.
    bool makeRoom(uint32_t places, ofBaseHasTexture* pieceImage, uintptr_t pieceKey);
    void append(const BufferVertex& vertex);

    std::vector<BufferVertex> vertices_;
    uint32_t used_ = 0;
    ofBaseHasTexture* image_ = nullptr;
    uintptr_t batchKey_ = 0;
    bool oversizeLogged_ = false;
};
