/*
 * Backs particle pictures with the application's image manager and draws plain rectangles through
 * ofRect. loadImage turns a particle name into a manager name and wraps it in an OFImage, which
 * acquires the picture on construction and releases it on destruction. The handle answers size and
 * pixel queries even when nothing was loaded, so callers use isImageValid to tell a real picture
 * from an empty handle.
 */
#include "effects/ParticleOFAPI.h"

#include <cstring>

#include "gui/GuiServices.h"
#include "graphics/ImageManager.h"
#include "graphics/ScalingImage.h"
#include "graphics/ScreenScale.h"
#include "graphics/ofGraphics.h"
#include "ofLog.h"
#include "utils/ResourcePath.h"

namespace {

const char kDataPrefix[] = "data/particles/";
const char kFolder[] = "particles/";

}  // namespace

// --- OFImage ---------------------------------------------------------------------------------

ParticleOFAPI::OFImage::OFImage(const std::string& managerName, ImageManager* manager, bool keepPixels)
    : name(managerName), manager_(manager) {
    // An empty name, which managerName returns for a refused path, skips the manager, so image
    // stays null.
    if (manager_ && !name.empty()) image = manager_->getImage(name, keepPixels, false, 0);
}

ParticleOFAPI::OFImage::~OFImage() {
    if (!image) return;
    // give the picture back only to the manager it came from, while that one is still the
    // application's
    GuiServices* services = GuiServices::installed();
    if (services && services->imageManager() == manager_) manager_->releaseImage(name);
}

int ParticleOFAPI::OFImage::width() { return image ? static_cast<int>(image->getWidth()) : 1; }

int ParticleOFAPI::OFImage::height() { return image ? static_cast<int>(image->getHeight()) : 1; }

bool ParticleOFAPI::OFImage::copyPixels(PixelCopy& out) {
    out = PixelCopy();
    if (!image) return false;
    const ofPixels& pixels = image->getPixelsRecord();
    // Fewer than 8 bits would make bytesPerPixel 0 in the integer division below.
    if (!pixels.pixels || !pixels.bAllocated || pixels.width <= 0 || pixels.height <= 0 ||
        pixels.bitsPerPixel < 8)
        return false;
    out.width = pixels.width;
    out.height = pixels.height;
    out.bytesPerPixel = pixels.bitsPerPixel / 8;
    out.bytes.assign(pixels.pixels, pixels.pixels + pixels.byteCount());
    const float b = ScreenScale::instance().baseFactor;
    // The picture's scale over the base factor: scale 1 with baseFactor 2 gives 0.5 logical units
    // per pixel. The test on b avoids a division by zero.
    out.unitsPerPixel = b > 0 ? image->scale / b : 1.0f;
    return true;
}

int ParticleOFAPI::OFImage::bitsPerPixel() { return image ? image->getPixelsRecord().bitsPerPixel : 0; }

// --- ParticleOFAPI ---------------------------------------------------------------------------

std::string ParticleOFAPI::managerName(const std::string& name) {
    std::string rest = name;
    // sizeof counts the closing NUL, hence the - 1: 15 characters are compared and cut, once only.
    if (rest.compare(0, sizeof kDataPrefix - 1, kDataPrefix) == 0) rest = rest.substr(sizeof kDataPrefix - 1);
    // an absolute name is refused; the rest must stay inside the particles folder
    std::string relative;
    if (rest.empty() || rest[0] == '/' || rest[0] == '\\' || !normalizeResourcePath(rest, relative))
        return std::string();
    return kFolder + relative;
}

ParticleSystemAPI::Image* ParticleOFAPI::loadImage(const std::string& name, bool keepPixels) {
    const std::string managed = managerName(name);
    if (managed.empty() && !name.empty()) ofLog(OF_ERROR, "particle picture leaves its folder: %s", name.c_str());
    // A handle comes back even for a refused name; the caller must delete it.
    return new OFImage(managed, GuiServices::get().imageManager(), keepPixels);
}

bool ParticleOFAPI::isImageValid(Image* image) {
    OFImage* of = dynamic_cast<OFImage*>(image);
    return of && of->image;
}

void ParticleOFAPI::drawRect(int x, int y, int width, int height) {
    ofRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
           static_cast<float>(height));
}
