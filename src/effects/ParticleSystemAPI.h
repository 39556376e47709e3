#pragma once
// What the particle code needs from the drawing layer: loading pictures and drawing untextured
// rectangles and (rotated) sprites, with the blending and colour in force. The particle code
// never draws by itself; ParticleOFAPI and ParticleBatchedAPI implement this over the
// framework. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

class ParticleSystemAPI {
public:
    // A picture handle. Sizes are in logical units (what the particle code places and sizes).
    class Image {
    public:
        // The pixels of a picture as they are held in memory: rows packed top-down, each pixel
        // bytesPerPixel bytes; unitsPerPixel is the logical size of one pixel.
        struct PixelCopy {
            std::vector<uint8_t> bytes;
            int width = 0;
            int height = 0;
            int bytesPerPixel = 0;
            float unitsPerPixel = 1.0f;
        };

        virtual ~Image() = default;
        virtual int width() = 0;
        virtual int height() = 0;
        // A copy of the pixels; false (out left empty) when the picture holds none.
        virtual bool copyPixels(PixelCopy& out) = 0;
        virtual int bitsPerPixel() = 0;
    };

    // A rectangle of integers: top-left (or centre, where stated) and size.
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
        Rect() = default;
        Rect(int x_, int y_, int w_, int h_) : x(x_), y(y_), width(w_), height(h_) {}
    };

    virtual ~ParticleSystemAPI() = default;

    // A handle for the picture of that name (owned by the caller); keepPixels keeps the
    // decoded pixels so that copyPixels can answer.
    virtual Image* loadImage(const std::string& name, bool keepPixels) = 0;
    virtual bool isImageValid(Image* image) { return image != nullptr; }
    // 1 additive, any other value alpha blending.
    virtual void setBlendMode(int mode) = 0;
    // Channels nominally 0..1.
    virtual void setColor(float red, float green, float blue, float alpha) = 0;
    // Top-left corner and size, drawn at once in the current colour.
    virtual void drawRect(int x, int y, int width, int height) = 0;
    // destination given by its centre; source in the picture's logical units.
    virtual void drawImage(Image* image, const Rect& destination, const Rect& source) = 0;
    // (x, y) is the centre.
    virtual void drawImage(Image* image, int x, int y, int width, int height) = 0;
    // Centre (x, y), turned by angle (radians), the source (or the whole picture) scaled.
    virtual void drawImageRotated(Image* image, int x, int y, float angle, float scale,
                                  const Rect& source) = 0;
    virtual void drawImageRotated(Image* image, int x, int y, float angle, float scale) = 0;
    // Starts a new set of batches.
    virtual void clear() = 0;
    // Draws what was collected.
    virtual void flush() = 0;
};
