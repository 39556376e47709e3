/*
 * Swaps a widget's picture by releasing, changing the path and loading again, in that order
 * because both texture methods use the path set at the time.
 */
#include "gui/JImageFile.h"

#include "gui/JImage.h"
#include "utils/ResourcePath.h"

void showImageFile(JImage* image, const std::string& file) {
    if (!image) return;
    std::string path;
    const bool held = !image->isTexturesReleased();
    if (held) image->releaseTextures();
    if (!file.empty() && resolveResourcePath(std::string(), file, path)) {
        image->setImagePath(path);
    } else {
        image->setImagePath(std::string());
        image->clearImage();
    }
    if (held) image->loadTextures(false);
}
