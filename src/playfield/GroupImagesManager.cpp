/*
 * Turns the group description into a table from group name to sheet picture, cell and colour,
 * which the lookups then read without changing it. Loading from a path only fetches the text and
 * passes it on; the text loader does the parsing, converts cells to logical units and acquires the
 * sheets through the cache. The loaded flag tells that a load was tried, not that it succeeded.
 */
#include "playfield/GroupImagesManager.h"

#include <tinyxml.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "app/Application.h"
#include "app/Device.h"
#include "graphics/ImageManager.h"
#include "graphics/ScalingImage.h"
#include "graphics/ScreenScale.h"
#include "utils/BackgroundLayer.h"
#include "utils/ResourcePath.h"
#include "utils/XmlUtils.h"

namespace {

bool readText(const std::string& path, std::string& out) {
    out.clear();
    if (Device* device = Device::instance()) return device->readFile(path, out);
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

}  // namespace

GroupImagesManager::GroupImagesManager() = default;

GroupImagesManager::~GroupImagesManager() = default;

ImageManager* GroupImagesManager::images() {
    // Looked up on first need and again as long as it is null, so the manager can be created
    // before the application has its images.
    if (!images_) {
        Application* app = Application::instance();
        images_ = app ? app->getImageManager() : nullptr;
    }
    return images_;
}

void GroupImagesManager::loadFile(const std::string& path) {
    loaded = true;
    std::string text;
    // A failed read may leave part of the text behind; emptied, it makes loadText return without
    // adding entries.
    if (!readText(path, text)) text.clear();
    loadText(text);
}

void GroupImagesManager::loadText(const std::string& text) {
    loaded = true;
    TiXmlDocument document;
    if (text.empty() || !parseXmlText(text, &document)) return;
    LayerColors colours;
    const BackgroundLayers sheets = readBackgroundLayers(document, &colours);
    float factor = ScreenScale::instance().baseFactor;
    // The factor is a divisor, so an unusable one counts as 1. With factor 2 a cell 240 wide
    // becomes 120 units.
    if (!std::isfinite(factor) || factor <= 0) factor = 1.0f;
    for (const auto& sheet : sheets) {
        // sheet names come from data: they stay inside the resource folder
        std::string sheetPath;
        const bool safe = normalizeResourcePath("groups/" + sheet.first, sheetPath);
        for (const auto& layer : sheet.second) {
            GroupPictureEntry entry;
            const ofRectangle& cell = layer.second.rect;
            entry.picture.rect = ofRectangle(cell.x / factor, cell.y / factor, cell.width / factor, cell.height / factor);
            // For a rejected path the entry is still stored, with its cell and colour but a null
            // picture.
            if (safe) entry.picture.image = getCachedImage(sheetPath);
            // The maximum only grows and is not reset by another load; GroupImage takes its
            // standard size from it.
            if (entry.picture.rect.width > maxGroupSize.x) maxGroupSize.x = entry.picture.rect.width;
            if (entry.picture.rect.height > maxGroupSize.y) maxGroupSize.y = entry.picture.rect.height;
            // Colours are matched by layer name, apart from the sheets; a layer without one gets
            // opaque white.
            auto colour = colours.find(layer.first);
            entry.color = colour == colours.end() ? 0xFFFFFFFFu : colour->second;
            groups_.emplace(layer.first, entry);
        }
    }
}

ScalingImage* GroupImagesManager::getCachedImage(const std::string& path) {
    return path.empty() ? nullptr : imageCache_.get(path, images());
}

ImageRect GroupImagesManager::getImage(const std::string& group) const {
    auto found = groups_.find(group);
    return found == groups_.end() ? ImageRect() : found->second.picture;
}

uint32_t GroupImagesManager::getBackgroundColor(const std::string& group) const {
    auto found = groups_.find(group);
    return found == groups_.end() ? 0xFFFFFFFFu : found->second.color;
}
