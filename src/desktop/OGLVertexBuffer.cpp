/*
 * Gathers triangles and quads as plain triangle vertices and draws them in batches that share one
 * picture and batch key. Adding a piece goes through makeRoom, which flushes when the piece cannot
 * join the batch, then append, which copies each vertex. Vertices still waiting after the last
 * piece need a flush call to be drawn.
 */
#include "desktop/OGLVertexBuffer.h"

#include <GL/gl.h>

#include <atomic>
#include <cstddef>

#include "graphics/ofBaseTypes.h"
#include "graphics/ofGraphics.h"
#include "graphics/ofTexture.h"
#include "ofLog.h"

namespace {
std::atomic<uint32_t> largestDrawn{0};
}  // namespace

OGLVertexBuffer::OGLVertexBuffer(uint32_t capacity) : vertices_(capacity, BufferVertex()) {
    for (BufferVertex& vertex : vertices_) vertex = BufferVertex{0, 0, 0, {0, 0, 0, 0}, 0, 0};
}

OGLVertexBuffer::~OGLVertexBuffer() = default;

uint32_t OGLVertexBuffer::largestFlush() { return largestDrawn.load(); }

bool OGLVertexBuffer::makeRoom(uint32_t places, ofBaseHasTexture* pieceImage, uintptr_t pieceKey) {
    if (places > capacity()) {
        if (!oversizeLogged_) {
            oversizeLogged_ = true;
            ofLog(OF_ERROR, "OGLVertexBuffer: a piece of %u vertices does not fit a buffer of %u; refused",
                  places, capacity());
        }
        return false;
    }
    // Flushing must come before image_ changes, because flush draws the waiting vertices with the
    // old picture. Once one flush has emptied the store, the later ones do nothing. With capacity
    // 8 and 6 places used, a triangle needs 9 and so starts a new batch.
    if (pieceImage != image_) flush();
    if (pieceKey != batchKey_) flush();
    if (used_ + places > capacity()) flush();
    image_ = pieceImage;
    batchKey_ = pieceKey;
    return true;
}

void OGLVertexBuffer::append(const BufferVertex& vertex) {
    BufferVertex& slot = vertices_[used_++];
    slot = vertex;
    // Relies on makeRoom having already set image_ to this piece's picture.
    if (image_) {
        ofPoint coord = image_->getTextureReference().getCoordFromPoint(vertex.u, vertex.v);
        slot.u = coord.x;
        slot.v = coord.y;
    }
}

void OGLVertexBuffer::addTriangle(const BufferTriangle& triangle) {
    if (!makeRoom(3, triangle.image, triangle.batchKey)) return;
    for (const BufferVertex& vertex : triangle.vertices) append(vertex);
}

void OGLVertexBuffer::addQuad(const BufferQuad& quad) {
    if (!makeRoom(6, quad.image, quad.batchKey)) return;
    // Splits the quad along the edge between corners 1 and 3, which is why it takes six places.
    static const int order[6] = {0, 1, 3, 3, 2, 1};
    for (int corner : order) append(quad.vertices[corner]);
}

void OGLVertexBuffer::flush() {
    if (used_ == 0) return;
    drawBatch(vertices_.data(), used_, image_);
    uint32_t seen = largestDrawn.load();
    // A failed exchange reloads seen, so the loop ends once this count is stored or another
    // thread's is at least as large.
    while (used_ > seen && !largestDrawn.compare_exchange_weak(seen, used_)) {
    }
    used_ = 0;
}

void OGLVertexBuffer::drawBatch(const BufferVertex* first, uint32_t count, ofBaseHasTexture* picture) {
    // Even when drawing is skipped, flush still counts the batch and empties the store.
    if (!ofHasCurrentGLContext()) return;
    GLenum target = 0;
    GLuint name = 0;
    if (picture) {
        ofTextureData& data = picture->getTextureReference().getTextureData();
        // A picture whose texture target is 0 is drawn like no picture at all.
        if (data.textureTarget != 0) {
            target = data.textureTarget;
            name = data.textureName;
        }
    }
    // the vertices are the widget's own: GL's matrix takes the drawing layer's pending transform
    ofFlushTransform();
    ofUseTexture(target, name);
    ofUseClientArrays(true, true);
    const GLsizei stride = sizeof(BufferVertex);
    // The pointers refer to the store itself, which glDrawArrays reads during the call, so its
    // places can be reused afterwards.
    const char* base = reinterpret_cast<const char*>(first);
    glTexCoordPointer(2, GL_FLOAT, stride, base + offsetof(BufferVertex, u));
    glVertexPointer(2, GL_FLOAT, stride, base + offsetof(BufferVertex, x));
    glColorPointer(4, GL_UNSIGNED_BYTE, stride, base + offsetof(BufferVertex, color));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
}
