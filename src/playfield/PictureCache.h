#pragma once
// The pictures one manager holds by path: each acquired once from an image manager and given
// back, to the manager it came from, when the cache is cleared or goes. Main thread only.
#include <map>
#include <string>

class ImageManager;
class ScalingImage;

class PictureCache {
public:
    PictureCache() = default;
    ~PictureCache() { clear(); }
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // The picture of the path: the cached one, else acquired from the manager and cached;
    // null for an empty path, without a manager, or for a picture that cannot be had (not
    // cached).
    ScalingImage* get(const std::string& path, ImageManager* manager);
    // Gives every cached picture back.
    void clear();

private:
    struct Held {
        ScalingImage* picture = nullptr;
        ImageManager* manager = nullptr;
    };
    std::map<std::string, Held> held_;
};
