/*
 * Looks a picture up by path before asking the given manager, and stores that manager beside it so
 * that clearing returns the picture to its source.
 */
#include "playfield/PictureCache.h"

#include "graphics/ImageManager.h"

ScalingImage* PictureCache::get(const std::string& path, ImageManager* manager) {
    if (path.empty()) return nullptr;
    auto found = held_.find(path);
    if (found != held_.end()) return found->second.picture;
    ScalingImage* picture = manager ? manager->getImage(path, false, false, 0) : nullptr;
    if (picture) held_[path] = Held{picture, manager};
    return picture;
}

void PictureCache::clear() {
    std::map<std::string, Held> held;
    // The member map is emptied before the releases start, so a nested clear finds nothing to
    // release twice.
    held.swap(held_);
    for (const auto& entry : held) entry.second.manager->releaseImage(entry.first);
}
