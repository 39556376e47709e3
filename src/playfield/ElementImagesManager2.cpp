/*
 * Turns the element-images description into two lookup tables, element pictures by name and frames
 * by kind, from which the getters answer. loadFile fetches the text and hands it to loadText,
 * which fills the pictures from the background sheets and then the frames from the layout or from
 * built-in defaults. Inserting never replaces an entry, so a repeated load can only add. Additions
 * and frame pictures are acquired from the image manager by name, and those names are recorded so
 * that the destructor can release them in equal number. Unknown names and kinds get empty values.
 */
#include "playfield/ElementImagesManager2.h"

#include <tinyxml.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "app/Application.h"
#include "app/Device.h"
#include "app/Localization.h"
#include "game/GameFlow.h"
#include "graphics/ImageManager.h"
#include "graphics/ScalingImage.h"
#include "graphics/ScreenScale.h"
#include "utils/BackgroundLayer.h"
#include "utils/ResourcePath.h"
#include "utils/StringUtils.h"
#include "utils/XmlUtils.h"

namespace {

// The kinds of the "Layout" element, in the order they are read.
const int kLayoutOrder[] = {kFrameSolid,  kFrameDublicate, kFrameSubstrate,   kFrameNoPair,       kFrameFinal,
                            kFrameGhost,  kFrameShadow,    kFrameSelectBorder, kFrameTransparency, kFrameOverflow};
// The kinds given their default pictures when the description has no "Layout".
const int kDefaultOrder[] = {kFrameSolid,        kFrameNoPair,  kFrameFinal,    kFrameDublicate,    kFrameGhost,
                             kFrameTransparency, kFrameShadow,  kFrameOverflow, kFrameSelectBorder, kFrameSubstrate};

// A usable divisor: the base factor, or 1 when it is zero or not finite.
float baseFactor() {
    // Cell coordinates are divided by this value, so a zero, negative, infinite or NaN factor
    // becomes 1 and the results stay finite.
    const float f = ScreenScale::instance().baseFactor;
    return (std::isfinite(f) && f > 0) ? f : 1.0f;
}

// Without a Localization instance the key itself is the caption, so "fire" stays "fire".
std::string translatedCaption(const std::string& key) {
    const Localization* strings = Localization::instance();
    return strings ? strings->getString(key) : key;
}

}  // namespace

ElementImagesManager2::ElementImagesManager2() = default;

ElementImagesManager2::~ElementImagesManager2() {
    // The cache keeps its sheets apart from the names recorded here, so it is emptied before the
    // null test. After that each recorded acquisition gets one release: the default Final and
    // Dublicate frames share border_gray.png, so when both loads succeed that name is in the list
    // twice and is released twice.
    imageCache_.clear();
    ImageManager* manager = images_;
    if (!manager) return;  // nothing else was ever acquired
    for (const std::string& name : frameAcquisitions_) manager->releaseImage(name);
    for (const auto& entry : pictures_) {
        if (!entry.second.additionPath.empty()) manager->releaseImage(entry.second.additionPath);
    }
}

// Looked up on first need and then kept. While there is no application the result is null, callers
// skip their pictures, and the next call looks again.
ImageManager* ElementImagesManager2::images() {
    if (!images_) {
        Application* app = Application::instance();
        images_ = app ? app->getImageManager() : nullptr;
    }
    return images_;
}

bool ElementImagesManager2::readText(const std::string& path, std::string& out) {
    out.clear();
    // A device, when present, is the sole source: its failure is returned as it is, without a try
    // at the file system.
    if (Device* device = Device::instance()) return device->readFile(path, out);
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

// The empty string for Transparency makes setFrameLayout skip the acquisition, so by default that
// kind has a colour but no picture.
const char* ElementImagesManager2::defaultFramePicture(int kind) {
    switch (kind) {
        case kFrameSolid: return "elements/border_solid.png";
        case kFrameNoPair: return "elements/border_dotted.png";
        case kFrameFinal: return "elements/border_gray.png";
        case kFrameGhost: return "elements/border_orange.png";
        case kFrameDublicate: return "elements/border_gray.png";
        case kFrameShadow: return "elements/border_shadow.png";
        case kFrameSelectBorder: return "elements/border_select.png";
        case kFrameSubstrate: return "elements/substrate.png";
        case kFrameOverflow: return "elements/border_overflow.png";
        default: return "";
    }
}

// These strings are matched against the child tags of Layout, so their spelling, "Dublicate"
// included, is part of the description's format.
const char* ElementImagesManager2::frameTag(int kind) {
    switch (kind) {
        case kFrameSolid: return "Solid";
        case kFrameNoPair: return "NoPair";
        case kFrameFinal: return "Final";
        case kFrameGhost: return "Ghost";
        case kFrameDublicate: return "Dublicate";
        case kFrameTransparency: return "Transparency";
        case kFrameShadow: return "Shadow";
        case kFrameSelectBorder: return "SelectBorder";
        case kFrameSubstrate: return "Substrate";
        case kFrameOverflow: return "Overflow";
        default: return "";
    }
}

void ElementImagesManager2::loadFile(const std::string& name) {
    loaded = true;
    const Application* app = Application::instance();
    // The resolved path serves only to read the text. loadText gets the original name, because
    // sheet and addition paths are resolved against that.
    const std::string path = app ? app->imagePath(name, 0) : name;
    std::string text;
    // A failed read is passed on as empty text, so that loadText still runs and stores the default
    // frames.
    if (!readText(path, text)) text.clear();
    loadText(name, text);
}

void ElementImagesManager2::loadText(const std::string& name, const std::string& text) {
    loaded = true;
    TiXmlDocument document;
    // Empty text counts as not parsed: no pictures are added, and the null layout further down
    // selects the default frames.
    const bool parsed = !text.empty() && parseXmlText(text, &document);
    ImageManager* manager = images();
    if (parsed) {
        const BackgroundLayers sheets = readBackgroundLayers(document);
        const float factor = baseFactor();
        for (const auto& sheet : sheets) {
            for (const auto& layer : sheet.second) {
                ElementPictureEntry entry;
                const LayerRect& cell = layer.second;
                // With a base factor of 2, a cell at (160, 80) of 80 by 80 pixels is stored as
                // (80, 40) of 40 by 40 logical units.
                entry.picture.rect = ofRectangle(cell.rect.x / factor, cell.rect.y / factor, cell.rect.width / factor,
                                                 cell.rect.height / factor);
                std::string sheetPath;
                // When the sheet cannot be resolved or loaded, the entry is still stored with its
                // cell size and a null image, and so occupies the name.
                if (resolveResourcePath(name, sheet.first, sheetPath)) entry.picture.image = getCachedImage(sheetPath);
                std::string additionPath;
                if (!cell.addition.empty() && resolveResourcePath(name, cell.addition, additionPath) &&
                    !additionPath.empty() && manager) {
                    // The path is stored only after a successful acquisition, so a non-empty
                    // additionPath means exactly one use to give back.
                    if (ScalingImage* addition = manager->getImage(additionPath, false, false, 0)) {
                        entry.addition.image = addition;
                        entry.addition.rect = ofRectangle(0, 0, addition->getWidth(), addition->getHeight());
                        entry.additionPath = additionPath;
                    }
                }
                if (pictures_.count(layer.first)) {
                    // the first entry of a name stays: its addition is not kept, so it goes back
                    if (!entry.additionPath.empty() && manager) manager->releaseImage(entry.additionPath);
                    continue;
                }
                pictures_.emplace(layer.first, entry);
            }
        }
    }

    const TiXmlElement* layout = parsed ? document.FirstChildElement("Layout") : nullptr;
    if (layout) {
        ElementFrameLayout base;
        // The colour of Layout is the fallback for its children: with "ff202020" here, a Ghost
        // child without a colour gets that value, while a Solid child with "ff102040" keeps its
        // own.
        base.color = parseHexOr(getXmlAttribute(layout, "color", ""), 0xFF000000u);
        for (int kind : kLayoutOrder) {
            const TiXmlElement* child = layout->FirstChildElement(frameTag(kind));
            // A kind without a child tag gets no default picture once a Layout exists. Unless an
            // earlier load stored it, getFrame returns an empty picture for it.
            if (!child) continue;
            ElementFrameLayout frame = base;
            frame.color = parseHexOr(getXmlAttribute(child, "color", ""), base.color);
            frame.imageName = getXmlAttribute(child, "image", "");
            setFrameLayout(frame, kind);
        }
    } else {
        for (int kind : kDefaultOrder) {
            ElementFrameLayout frame;
            frame.imageName = defaultFramePicture(kind);
            setFrameLayout(frame, kind);
        }
    }
}

void ElementImagesManager2::setFrameLayout(ElementFrameLayout layout, int kind) {
    ImageManager* manager = images();
    if (!layout.imageName.empty() && manager) {
        if (ScalingImage* picture = manager->getImage(layout.imageName, false, false, 0)) {
            // Recorded even if the kind turns out to be present already, since the picture has
            // been acquired and must be released. Its size counts towards maxFrameSize in that
            // case too.
            frameAcquisitions_.push_back(layout.imageName);
            const float w = picture->getWidth(), h = picture->getHeight();
            if (w > maxFrameSize.x) maxFrameSize.x = w;
            if (h > maxFrameSize.y) maxFrameSize.y = h;
            layout.image = picture;
            layout.rect = ofRectangle(0, 0, w, h);
        }
    }
    frames_.emplace(kind, layout);  // a kind already present keeps its layout
}

ScalingImage* ElementImagesManager2::getCachedImage(const std::string& path) {
    return path.empty() ? nullptr : imageCache_.get(path, images());
}

ImageRect ElementImagesManager2::getElementImage(const std::string& element) const {
    auto found = pictures_.find(element);
    return found == pictures_.end() ? ImageRect() : found->second.picture;
}

ImageRect ElementImagesManager2::getElementAddition(const std::string& element) const {
    auto found = pictures_.find(element);
    return found == pictures_.end() ? ImageRect() : found->second.addition;
}

ImageRect ElementImagesManager2::getFrame(int kind) const {
    auto found = frames_.find(kind);
    ImageRect out;
    // A layout whose picture could not be loaded counts as no frame here, though getFrameColor
    // still returns its colour.
    if (found == frames_.end() || !found->second.image) return out;
    out.image = found->second.image;
    out.rect = found->second.rect;
    return out;
}

uint32_t ElementImagesManager2::getFrameColor(int kind) const {
    auto found = frames_.find(kind);
    return found == frames_.end() ? 0xFF000000u : found->second.color;
}

std::string ElementImagesManager2::getCaption(const std::string& element, int kind) const {
    switch (kind) {
        case kFrameSolid:
        case kFrameNoPair:
        case kFrameFinal:
        case kFrameDublicate:
        case kFrameTransparency:
        case kFrameSubstrate: return translatedCaption(element);
        case kFrameGhost: return translatedCaption("LOCKED");
        // Covers Shadow, SelectBorder and Overflow as well as numbers that are no kind, such as
        // the 0 ElementWidget gives for an unknown word.
        default: return std::string();
    }
}

int ElementImagesManager2::frameKindFor(const Game::ElementInfo* record) {
    if (!record) return kFrameSolid;
    if (record->ghostTime > 0) return kFrameGhost;
    const GameFlow* flow = GameFlow::instance();
    // The later test overrides the earlier one: with both highlights on, a final element without a
    // pair is set to NoPair first and then to Final. Ghost has already returned, so neither
    // highlight can replace it.
    int kind = kFrameSolid;
    if (flow && flow->isNonPairedHighlightActive() && !record->hasPair) kind = kFrameNoPair;
    if (flow && flow->isFinalHighlightActive() && record->isFinal) kind = kFrameFinal;
    return kind;
}
