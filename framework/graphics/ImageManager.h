#pragma once
// The one image cache: pictures are acquired by name, loaded once into a ScalingImage and
// shared by every caller with a use count; released pictures stay cached until a purge.
// A name missing in the chosen resolution folder falls back to the other folders in order;
// pictures too large for a texture are reloaded reduced, and a shrink table names pictures
// a device wants reduced. Beside the cache runs the loader thread, which decodes announced
// pictures ahead of use; their textures are made on the main thread when first acquired.
//
// Threads: everything is main-thread work except getVariant (any thread) and loadImage
// (the loader thread). The cache lock is recursive and never held while a file is decoded.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "base/Mutex.h"

class ScalingImage;
class ImageLoaderThread;

struct ResolutionVariant {
    // name of a folder under "resolution"
    std::string folder;
    // how many times larger than its pixels a picture from this folder is shown
    float upscale = 0.0f;
};

enum ImageState : int32_t {
    Loading = 1,      // the entry exists and its pixels are being loaded
    PixelsReady = 2,  // pixels decoded on the loader thread, no texture yet
    Ready = 3,        // texture made; the picture can be drawn
    Failed = 4        // no file could be loaded; remembered while the manager lives
};

struct ImageCacheEntry {
    ImageState state = Loading;
    uint32_t useCount = 0;
    ScalingImage* image = nullptr;  // owned; null while Loading and when Failed
};

// How files become pictures. The default uses the image's own load operations; the shell
// routes raw paths through its device, and tests count decodes through it.
class ImageFileLoader {
public:
    virtual ~ImageFileLoader();
    // The image's own load: decodes unless the pixels are there, then makes the texture.
    // Status as ofImage: 0 loaded, 1 not loaded, 2 no texture memory, 3 no GL context.
    virtual int load(ScalingImage& image, const std::string& path, bool freeAfterUpload);
    // Pixels only, no texture (loader thread). 0 decoded, 1 failed.
    virtual int loadPixels(ScalingImage& image, const std::string& path);
    // A picture given by a raw path; any non-zero answer counts as not loaded.
    virtual int loadRaw(ScalingImage& image, const std::string& path, bool keepPixels);
};

class ImageManager {
public:
    // (name, variant index) -> image path. The shell sets it to its own image path service.
    using ImagePathFunction = std::function<std::string(const std::string&, int)>;

    // Main thread, with the drawing context: starts the loader thread and asks GL for its
    // maximum texture size (1024 when GL does not answer).
    explicit ImageManager(ImagePathFunction imagePath = ImagePathFunction());
    virtual ~ImageManager();
    ImageManager(const ImageManager&) = delete;
    ImageManager& operator=(const ImageManager&) = delete;

    // Acquires a picture (use count + 1): from the cache, by loading it now, or by waiting
    // for the loader thread when it is decoding that picture. Never queues. Null when no
    // variant from `variant` on has the file. Give it back once with releaseImage.
    ScalingImage* getImage(const std::string& name, bool keepPixels = false,
                           bool rawPath = false, int variant = 0);
    // Null for an empty name, without any lookup.
    ScalingImage* getImageIfNamed(const std::string& name, bool keepPixels = false);
    // Lowers the use count of the first variant holding the name; the picture stays cached.
    void releaseImage(const std::string& name, bool rawPath = false);
    // Deletes every picture nobody uses (failures are kept). True when one was deleted.
    bool purgeUnused();

    // Pictures loaded reduced by a factor; a name already present keeps its factor.
    void setShrinkFactor(const std::string& name, float factor);
    bool getShrinkFactor(const std::string& name, float* factor) const;

    // Variant table, filled by the shell during set-up. Reading an absent index inserts an
    // empty variant with upscale 0.
    ResolutionVariant getVariant(int index);
    void setVariant(int index, const ResolutionVariant& variant);
    int getVariantCount() const { return static_cast<int>(variants_.size()); }

    void setImagePathFunction(ImagePathFunction function) { imagePathFunction_ = std::move(function); }
    // The path of a name in a variant folder; empty without a path function.
    std::string imagePath(const std::string& name, int variant) const;
    // The path in the first variant with upscale exactly 2.0; empty when the requested
    // variant is itself upscaled or there is none.
    std::string halfResolutionPath(const std::string& name, int variant);
    // "/" + path unless the path begins with "/".
    static std::string cacheKey(const std::string& path);

    // Takes ownership; null puts the default loader back.
    void setFileLoader(ImageFileLoader* loader);

    int getMaxTextureSize() const { return maxTextureSize_; }
    void setMaxTextureSize(int size) { maxTextureSize_ = size; }

    ImageLoaderThread* getLoaderThread() { return loaderThread_; }

    // Loader thread: decodes the pixels of a picture ahead of use. True when the call that
    // ends the fall-back chain created its entry and loaded the pixels.
    bool loadImage(const std::string& name, bool keepPixels, bool rawPath, int variant);

    // Inspection of one cache entry (key as built for an acquire). False when absent.
    bool findEntry(const std::string& name, bool rawPath, int variant, ImageState* state,
                   uint32_t* useCount, ScalingImage** image = nullptr);

private:
    struct Loaded {
        ScalingImage* image = nullptr;
        int status = 1;
    };

    Loaded loadNow(const std::string& path, const std::string& halfPath, const std::string& name,
                   bool keepPixels, bool rawPath);
    Loaded loadScaledFile(const std::string& path, bool keepPixels, bool rawPath, float shrink,
                          float multiplier);
    // Makes the texture of a picture the loader thread decoded. Cache lock held. True when
    // it can be shown.
    bool finishPreloaded(const std::string& key, const std::string& path, bool keepPixels,
                         ScalingImage** result);
    std::string pathFor(const std::string& name, bool rawPath, int variant) const;
    void setScale(ScalingImage& image, int variant);

    std::map<int32_t, ResolutionVariant> variants_;
    std::map<std::string, ImageCacheEntry> cache_;
    Mutex cacheLock_;
    ImageLoaderThread* loaderThread_ = nullptr;
    std::map<std::string, float> shrinkTable_;
    int32_t maxTextureSize_ = 1024;
    ImagePathFunction imagePathFunction_;
    ImageFileLoader* fileLoader_ = nullptr;
};
