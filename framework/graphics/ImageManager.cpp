/*
 * Keeps loaded pictures in a map keyed by path and moves each entry from Loading to Ready or
 * Failed, by way of PixelsReady when the loader thread did the decoding. An acquire loads a
 * missing picture itself, shares a Ready one, or waits for the loader thread's pixels and makes
 * the texture from them. The Loading entry goes in under the cache lock before decoding starts
 * without it, so the two threads do not load the same key at once. Releasing only lowers a count;
 * memory comes back in a purge, which an acquire also runs when texture memory is short.
 */
#include "graphics/ImageManager.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "graphics/ImageLoaderThread.h"
#include "graphics/ScalingImage.h"
#include "graphics/ofTexture.h"

namespace {

// The pause between two looks at an entry the loader thread is still decoding, so an acquire may
// notice finished pixels about 5 ms late.
const auto kWaitStep = std::chrono::milliseconds(5);
const int32_t kDefaultMaxTextureSize = 1024;

// The scale follows a change of the shrink or file factor: divided by the old value,
// multiplied by the new one.
void changeShrinkFactor(ScalingImage& image, float factor) {
    // Replaces one factor and leaves the others in the product: a scale of 3 with shrink 1.5
    // changed to 2 becomes 3 / 1.5 * 2 = 4. The old factor must not be zero.
    image.scale = image.scale / image.shrinkFactor * factor;
    image.shrinkFactor = factor;
}

void changeFileFactor(ScalingImage& image, float factor) {
    image.scale = image.scale / image.fileFactor * factor;
    image.fileFactor = factor;
}

// Loaded with or without a texture. Status 3 (no drawing context on this thread) keeps the
// pixels, and the image makes its texture when it is first drawn on the GL thread.
bool isLoadedStatus(int status) { return status == OF_IMAGE_LOADED || status == OF_IMAGE_NO_CONTEXT; }

}  // namespace

// --- ImageFileLoader -----------------------------------------------------------------------

ImageFileLoader::~ImageFileLoader() = default;

int ImageFileLoader::load(ScalingImage& image, const std::string& path, bool freeAfterUpload) {
    return image.loadImage(path, freeAfterUpload);
}

int ImageFileLoader::loadPixels(ScalingImage& image, const std::string& path) {
    return image.loadPixelsFromFile(path);
}

int ImageFileLoader::loadRaw(ScalingImage& image, const std::string& path, bool keepPixels) {
    // The image is told whether to free its pixels after the upload, the opposite of keepPixels,
    // hence the negation.
    return image.loadImage(path, !keepPixels);
}

// --- ImageManager --------------------------------------------------------------------------

ImageManager::ImageManager(ImagePathFunction imagePath)
    : maxTextureSize_(kDefaultMaxTextureSize),
      imagePathFunction_(std::move(imagePath)),
      fileLoader_(new ImageFileLoader) {
    // Started in the body because the thread calls loadImage, which needs the path function and
    // file loader set by the initialiser list.
    loaderThread_ = new ImageLoaderThread(this);
    if (ofHasCurrentGLContext()) {
        // Stays 0 if the query writes nothing, and the default limit is then kept.
        GLint size = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        if (size > 0) maxTextureSize_ = size;
    }
}

ImageManager::~ImageManager() {
    // The thread's loadImage uses the cache and the file loader, so it has to end before either is
    // torn down.
    loaderThread_->waitForThread();
    delete loaderThread_;
    loaderThread_ = nullptr;
    {
        ScopedLock guard(cacheLock_);
        // Pictures go whatever their use count, so no pointer from getImage may be used after the
        // manager is destroyed.
        for (auto& item : cache_) {
            delete item.second.image;
            item.second.image = nullptr;
        }
        cache_.clear();
    }
    delete fileLoader_;
}

void ImageManager::setFileLoader(ImageFileLoader* loader) {
    delete fileLoader_;
    fileLoader_ = loader ? loader : new ImageFileLoader;
}

std::string ImageManager::imagePath(const std::string& name, int variant) const {
    if (!imagePathFunction_) return std::string();
    return imagePathFunction_(name, variant);
}

std::string ImageManager::pathFor(const std::string& name, bool rawPath, int variant) const {
    return rawPath ? name : imagePath(name, variant);
}

std::string ImageManager::cacheKey(const std::string& path) {
    // Both spellings of a path share one entry: "img/a.png" and "/img/a.png" give the key
    // "/img/a.png".
    if (!path.empty() && path[0] == '/') return path;
    return "/" + path;
}

ResolutionVariant ImageManager::getVariant(int index) { return variants_[index]; }

void ImageManager::setVariant(int index, const ResolutionVariant& variant) { variants_[index] = variant; }

std::string ImageManager::halfResolutionPath(const std::string& name, int variant) {
    if (getVariant(variant).upscale > 1.0f) return std::string();
    // The map is walked in ascending index order, so the lowest index with upscale 2.0 wins.
    for (const auto& item : variants_) {
        if (item.second.upscale == 2.0f) return imagePath(name, item.first);
    }
    return std::string();
}

void ImageManager::setShrinkFactor(const std::string& name, float factor) {
    shrinkTable_.insert(std::make_pair(name, factor));
}

bool ImageManager::getShrinkFactor(const std::string& name, float* factor) const {
    auto it = shrinkTable_.find(name);
    if (it == shrinkTable_.end()) return false;
    if (factor) *factor = it->second;
    return true;
}

void ImageManager::setScale(ScalingImage& image, int variant) {
    // Computed afresh from the three factors, so repeated acquires do not pile up: upscale 2,
    // shrink 1.5 and file factor 1 give 3 each time.
    image.scale = getVariant(variant).upscale * image.shrinkFactor * image.fileFactor;
}

ScalingImage* ImageManager::getImageIfNamed(const std::string& name, bool keepPixels) {
    if (name.empty()) return nullptr;
    return getImage(name, keepPixels, false, 0);
}

ScalingImage* ImageManager::getImage(const std::string& name, bool keepPixels, bool rawPath,
                                     int variant) {
    const std::string path = pathFor(name, rawPath, variant);
    const std::string halfPath = rawPath ? std::string() : halfResolutionPath(name, variant);
    const std::string key = cacheKey(path);

    ScalingImage* image = nullptr;
    cacheLock_.lock();
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        ImageCacheEntry entry;
        // Loading keeps a purge away from the entry and makes the loader thread leave this key
        // alone while the lock is released.
        entry.state = Loading;
        entry.useCount = 1;
        cache_[key] = entry;
        cacheLock_.unlock();

        Loaded loaded;
        for (;;) {
            loaded = loadNow(path, halfPath, name, keepPixels, rawPath);
            if (loaded.image || loaded.status != OF_IMAGE_NO_TEXTURE_MEMORY) break;
            // out of texture memory: make room and try again while a purge frees something
            if (!purgeUnused()) break;
        }

        cacheLock_.lock();
        // only this thread erases entries, so the one inserted above is still there
        ImageCacheEntry& created = cache_[key];
        if (loaded.image) {
            created.state = Ready;
            created.image = loaded.image;
            image = loaded.image;
        } else {
            // The failed entry stays, so later acquires skip the files of this variant and go
            // straight to the next one.
            created.state = Failed;
            created.useCount = 0;
            created.image = nullptr;
        }
    } else if (it->second.state == Ready) {
        // A picture that is already Ready is shared as it is; keepPixels has no effect here.
        it->second.useCount += 1;
        image = it->second.image;
    } else if (it->second.state != Failed) {
        // the loader thread's picture: wait for its pixels, then make the texture here
        for (;;) {
            // Looked up again on each pass, because the lock was released during the sleep.
            it = cache_.find(key);
            if (it == cache_.end()) break;
            const ImageState state = it->second.state;
            if (state == Ready) {
                it->second.useCount += 1;
                image = it->second.image;
                break;
            }
            if (state == Failed) break;
            if (state == PixelsReady) {
                finishPreloaded(key, path, keepPixels, &image);
                break;
            }
            // The loader thread needs this lock to publish its pixels; sleeping with it held would
            // make the wait endless.
            cacheLock_.unlock();
            std::this_thread::sleep_for(kWaitStep);
            cacheLock_.lock();
        }
    }
    cacheLock_.unlock();

    if (image) {
        setScale(*image, variant);
        return image;
    }
    // With three variants, a request for variant 0 tries 0, 1 and 2 before giving null. A raw path
    // is the same for every variant, so it is not retried.
    if (!rawPath && variant < getVariantCount() - 1)
        return getImage(name, keepPixels, false, variant + 1);
    return nullptr;
}

bool ImageManager::finishPreloaded(const std::string& key, const std::string& path,
                                   bool keepPixels, ScalingImage** result) {
    // The reference survives the purges below, since erasing from a std::map leaves references to
    // its other elements valid.
    ImageCacheEntry& entry = cache_[key];
    ScalingImage* image = entry.image;
    // A purge below must not take the picture being finished (its use count is still 0).
    entry.state = Loading;
    int status;
    for (;;) {
        status = fileLoader_->load(*image, path, !keepPixels);
        // The purge takes the cache lock again while the caller holds it, which relies on the lock
        // being recursive. The loop ends once a purge frees nothing.
        if (status != OF_IMAGE_NO_TEXTURE_MEMORY || !purgeUnused()) break;
    }
    if (image && isLoadedStatus(status)) {
        entry.state = Ready;
        entry.useCount += 1;
        *result = image;
        return true;
    }
    // Erased rather than marked Failed, so the next acquire of this key loads the file anew. The
    // entry reference is dead from here on; the picture is deleted through the pointer copied
    // earlier.
    cache_.erase(key);
    delete image;
    *result = nullptr;
    return false;
}

ImageManager::Loaded ImageManager::loadNow(const std::string& path, const std::string& halfPath,
                                           const std::string& name, bool keepPixels,
                                           bool rawPath) {
    float factor = 1.0f;
    if (getShrinkFactor(name, &factor)) {
        // The half-size file stands in for shrinking by 2: its pixels are used unreduced, and a
        // file factor of 2 restores the shown size. If it cannot be loaded, the full file is
        // reduced instead.
        if (factor == 2.0f && !halfPath.empty()) {
            Loaded half = loadScaledFile(halfPath, keepPixels, rawPath, 1.0f, 2.0f);
            if (half.image) return half;
        }
        return loadScaledFile(path, keepPixels, rawPath, factor, 1.0f);
    }

    // The header tells whether the picture is too large for a texture before anything is
    // decoded, so such a picture is decoded once, reduced, instead of whole and then again.
    int headerW = 0, headerH = 0;
    if (!rawPath && !name.empty() && maxTextureSize_ > 0 &&
        ofImage::readImageSize(path, &headerW, &headerH)) {
        const int side = std::max(headerW, headerH);
        if (side > maxTextureSize_ && ofPixels::sizeAllowed(headerW, headerH)) {
            // A 4096 by 1000 picture under a limit of 2048 gives 4096 / 2048 = 2. The factor is
            // stored under the name, so later loads take the table branch above.
            const float shrink = static_cast<float>(side) / static_cast<float>(maxTextureSize_);
            setShrinkFactor(name, shrink);
            return loadScaledFile(path, keepPixels, rawPath, shrink, 1.0f);
        }
    }

    Loaded loaded = loadScaledFile(path, keepPixels, rawPath, 1.0f, 1.0f);
    if (!loaded.image) return loaded;
    const ofPixels& pixels = loaded.image->getPixelsRecord();
    // Measures the decoded pixels, which covers raw paths and pictures whose header could not be
    // read.
    const int side = std::max(pixels.width, pixels.height);
    if (!name.empty() && maxTextureSize_ > 0 && side > maxTextureSize_) {
        // The cache does not hold this picture yet, so it can be dropped before the reduced one is
        // loaded.
        delete loaded.image;
        const float shrink = static_cast<float>(side) / static_cast<float>(maxTextureSize_);
        setShrinkFactor(name, shrink);
        return loadScaledFile(path, keepPixels, rawPath, shrink, 1.0f);
    }
    return loaded;
}

ImageManager::Loaded ImageManager::loadScaledFile(const std::string& path, bool keepPixels,
                                                  bool rawPath, float shrink,
                                                  float multiplier) {
    ScalingImage* image = new ScalingImage;
    // Set before loading, because the file loader is given no factor and can learn it only from
    // the image.
    if (shrink != 1.0f) changeShrinkFactor(*image, shrink);

    // pictures a folder offers pre-reduced: bg.png, then bg.png_2, then bg.png_4
    int status = OF_IMAGE_DECODE_FAILED;
    int k = 1;
    for (int tryFactor : {1, 2, 4}) {
        k = tryFactor;
        const std::string file = k == 1 ? path : path + "_" + std::to_string(k);
        if (rawPath)
            status = fileLoader_->loadRaw(*image, file, keepPixels) != 0 ? OF_IMAGE_DECODE_FAILED
                                                                         : OF_IMAGE_LOADED;
        else
            status = fileLoader_->load(*image, file, !keepPixels);
        // Only a decoding failure moves on to the next suffix. A lack of texture memory stops the
        // search, so that getImage can purge and repeat the whole load.
        if (status != OF_IMAGE_DECODE_FAILED) break;
    }

    Loaded result;
    result.status = status;
    if (!isLoadedStatus(status)) {
        delete image;
        return result;
    }
    // Both reductions multiply: the "_2" file of a half-resolution path gives 2 * 2 = 4, so 256
    // pixels are shown as wide as 1024.
    const float fileFactor = static_cast<float>(k) * multiplier;
    if (fileFactor > 1.0f) changeFileFactor(*image, fileFactor);
    result.image = image;
    return result;
}

void ImageManager::releaseImage(const std::string& name, bool rawPath) {
    ScopedLock guard(cacheLock_);
    ImageCacheEntry* found = nullptr;
    const int count = getVariantCount();
    for (int i = 0; i < count && !found; ++i) {
        auto it = cache_.find(cacheKey(pathFor(name, rawPath, i)));
        // Failed entries are passed over because an acquire leaves one behind for each variant it
        // could not load before it reached the picture it handed out.
        if (it != cache_.end() && it->second.state != Failed) found = &it->second;
    }
    if (!found) {
        auto it = cache_.find(name);
        if (it != cache_.end()) found = &it->second;
    }
    // The count is unsigned, so the test for zero keeps an extra release from wrapping it round.
    // At zero the picture merely becomes open to a purge.
    if (found && found->state == Ready && found->useCount > 0) found->useCount -= 1;
}

bool ImageManager::purgeUnused() {
    ScopedLock guard(cacheLock_);
    bool erased = false;
    for (auto it = cache_.begin(); it != cache_.end();) {
        const ImageCacheEntry& entry = it->second;
        // A Loading entry can have a count of 0 while its pixels are being decoded or its texture
        // made, so the state is tested too. Preloaded pictures that nobody has acquired yet are
        // deleted as well.
        if (entry.useCount == 0 && (entry.state == PixelsReady || entry.state == Ready)) {
            delete entry.image;
            it = cache_.erase(it);
            erased = true;
        } else {
            ++it;
        }
    }
    return erased;
}

bool ImageManager::loadImage(const std::string& name, bool keepPixels, bool rawPath,
                             int variant) {
    // raw paths are never preloaded
    if (rawPath) return false;
    const std::string path = imagePath(name, variant);
    const std::string key = cacheKey(path);

    bool result = false;
    bool haveImage = false;
    cacheLock_.lock();
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        ImageCacheEntry entry;
        entry.state = Loading;
        // Announcing is not acquiring: the count stays 0 until getImage hands the picture out.
        entry.useCount = 0;
        cache_[key] = entry;
        cacheLock_.unlock();

        ScalingImage* image = new ScalingImage;
        const bool decoded = fileLoader_->loadPixels(*image, path) == 0;
        // The scale is set while the picture is still this thread's own: once published,
        // the main thread may hand it out, draw it or purge it.
        if (decoded) setScale(*image, variant);

        cacheLock_.lock();
        // Still the entry inserted above, since a purge skips Loading entries.
        ImageCacheEntry& created = cache_[key];
        if (decoded) {
            created.state = PixelsReady;
            created.image = image;
            result = true;
            haveImage = true;
        } else {
            delete image;
            created.state = Failed;
            created.image = nullptr;
        }
    } else {
        // a picture already cached keeps the scale its acquire gives it
        haveImage = it->second.image != nullptr;
    }
    cacheLock_.unlock();

    // After a failed decode, or on a Failed entry, the next variant is tried. A picture already
    // cached ends the chain, and the answer is then false.
    if (!haveImage && variant < getVariantCount() - 1)
        return loadImage(name, keepPixels, false, variant + 1);
    return result;
}

bool ImageManager::findEntry(const std::string& name, bool rawPath, int variant,
                             ImageState* state, uint32_t* useCount, ScalingImage** image) {
    ScopedLock guard(cacheLock_);
    // Uses find, so asking about an absent key creates no entry. The picture is returned without
    // raising its use count, so a later purge may delete it.
    auto it = cache_.find(cacheKey(pathFor(name, rawPath, variant)));
    if (it == cache_.end()) return false;
    if (state) *state = it->second.state;
    if (useCount) *useCount = it->second.useCount;
    if (image) *image = it->second.image;
    return true;
}
