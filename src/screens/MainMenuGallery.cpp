/*
 * Scatters randomly made stars over an area wider than the gallery and draws them twinkling behind
 * its items. Preparing builds the star list from the loaded count and the base's extent, so the
 * base must be prepared first. Each update moves two angles per star, and drawing turns them into
 * a small wobble and a changing opacity. The pictures are acquired and released separately from
 * the list, so drawing copes with a picture that has not arrived.
 */
#include "screens/MainMenuGallery.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

#include "graphics/ImageLoaderThread.h"
#include "graphics/ImageManager.h"
#include "graphics/ScalingImage.h"
#include "graphics/ofGraphics.h"
#include "gui/JImage.h"
#include "base/Random.h"
#include "utils/XmlUtils.h"

namespace {

constexpr float kStarTwoPi = 6.28318530717959f;
const char* const kStarNames[MainMenuGallery::kStarImages] = {
    "play_menu/star_01.png", "play_menu/star_02.png", "play_menu/star_03.png",
    "play_menu/star_04.png", "play_menu/star_05.png", "play_menu/star_06.png"};

}  // namespace

MainMenuGallery::MainMenuGallery() = default;

MainMenuGallery::~MainMenuGallery() = default;

const char* MainMenuGallery::starImageName(int index) {
    return index >= 0 && index < kStarImages ? kStarNames[index] : "";
}

void MainMenuGallery::loadXml(const std::string& basePath, TiXmlElement* element) {
    GalleryWidget::loadXml(basePath, element);
    if (!element) return;
    // The upper bound limits the work of each frame. The lower one matters because the count is
    // later cast to an unsigned size for reserve, where -1 would become enormous.
    starCount_ = std::max(0, std::min(getXmlAttributeInt(element, "stars", 0), 10000));
}

// Picks a place from 1 to n - 1 when there are at least two items: with n = 5 the remainder is 0
// to 3 and the result 1 to 4. Smaller n is returned as it is, which also avoids a remainder by
// zero.
std::size_t MainMenuGallery::replaceableIndex(std::size_t n) const {
    if (n < 2) return n;
    return static_cast<std::size_t>(qzRand()) % (n - 1) + 1;
}

void MainMenuGallery::collectItems() { GalleryWidget::collectItems(); }

void MainMenuGallery::prepare() {
    // The base call may end this widget's life, so members are touched only after the watch is
    // tested.
    const Watch self = watch();
    GalleryWidget::prepare();
    if (!self) return;
    makeStars();
}

void MainMenuGallery::makeStars() {
    // Cleared before the size test, so a gallery that has become too small keeps no stars from an
    // earlier preparation.
    stars_.clear();
    const ofRectangle frame = getFrame();
    const float spanX = 2 * frame.width + extent_;
    // positions are drawn modulo these sizes: a field less than one unit high or wide has no stars
    if (!(frame.height >= 1) || !(spanX >= 1) || !std::isfinite(spanX)) return;
    // Capped before the cast, because converting a float beyond the int range is undefined.
    const int heightUnits = static_cast<int>(std::min(frame.height, 1.0e6f));
    const int widthUnits = static_cast<int>(std::min(spanX, 1.0e6f));
    stars_.reserve(static_cast<std::size_t>(starCount_));
    for (int i = 0; i < starCount_; ++i) {
        Star star;
        star.phaseA = static_cast<float>(qzRand() % 1001) / 1000.0f * kStarTwoPi;
        // The wobble radius runs from 0 to 25 units in steps of 1/40.
        star.radius = static_cast<float>(qzRand() % 1001) / 40.0f;
        star.phaseB = static_cast<float>(qzRand() % 1001) / 1000.0f * kStarTwoPi;
        star.alpha = static_cast<float>(qzRand() % 192 + 64);
        star.blue = static_cast<float>(qzRand() % 64 + 192);
        star.green = static_cast<float>(qzRand() % 64 + 192);
        star.red = static_cast<float>(qzRand() % 64 + 192);
        star.image = qzRand() % kStarImages;
        star.size = qzRand() % 10 + 10;
        star.depth = qzRand() % 9;
        star.y = static_cast<float>(qzRand() % heightUnits);
        star.x = static_cast<float>(qzRand() % widthUnits);
        stars_.push_back(star);
    }
}

void MainMenuGallery::update(double& elapsed) {
    const Watch self = watch();
    GalleryWidget::update(elapsed);
    if (!self) return;
    // An elapsed of 1000 adds half a radian. A non-finite one adds nothing, since a NaN would stay
    // in the angles for good.
    const float step = std::isfinite(elapsed) ? static_cast<float>(elapsed) / 2000.0f : 0.0f;
    for (Star& star : stars_) {
        // Wraps after 1000 whole turns: the cosines do not jump, and the float stays small enough
        // for tiny steps to count.
        star.phaseA = std::fmod(star.phaseA + step, kStarTwoPi * 1000.0f);
        star.phaseB = std::fmod(star.phaseB + step, kStarTwoPi * 1000.0f);
    }
}

void MainMenuGallery::drawSelf() {
    // Leaves before the scissor is pushed, so push and pop stay paired.
    if (stars_.empty()) return;
    // the star field is never clipped; the enclosing clip comes back afterwards
    ofPushScissor();
    ofDisableScissor();
    const float width = getFrame().width;
    const WidgetMatrix toLocal = WidgetTransform::inverse(globalTransform(this));
    const float scroll = offset_ + dragDelta_;
    for (const Star& star : stars_) {
        ScalingImage* image = starImages_[star.image];
        const float ox = std::cos(star.phaseA) * std::cos(star.phaseB) * star.radius;
        const float oy = std::cos(star.phaseA) * std::sin(star.phaseB) * star.radius;
        // Deeper stars follow the scroll less: a scroll of 90 moves depth 0 by 90 and depth 8 by
        // 10.
        const float x = scroll / static_cast<float>(star.depth + 1) + star.x + ox - width / 2;
        const float y = star.y + oy;
        // Written as negated comparisons so that a NaN position is skipped too; the margin of 32
        // lets stars slide in and out at the edges.
        if (!(x >= -32) || !(x <= width + 32)) continue;
        if (!image) continue;
        // The opacity swings eight times per turn of phaseA, and its negative half is cut to 0, so
        // a star is dark for half of each swing. An alpha of 200 at a cosine of 0.5 draws with
        // 100.
        const float a = std::max(0.0f, star.alpha * std::cos(8 * star.phaseA));
        ofSetColor(static_cast<int>(star.red), static_cast<int>(star.green), static_cast<int>(star.blue),
                   static_cast<int>(a));
        const float k = static_cast<float>(star.size) / 10.0f;
        const ofPoint at = WidgetTransform::apply(toLocal, ofPoint(x, y, 0));
        image->draw(at.x, at.y, image->getWidth() * k, image->getHeight() * k);
    }
    ofSetColor(255, 255, 255, 255);
    ofPopScissor();
}

void MainMenuGallery::loadTextures(bool inBackground) {
    GalleryWidget::loadTextures(inBackground);
    ImageManager* images = JImage::imageManager();
    if (!images) return;
    // The background pass only queues the names and leaves the slots null; a later call with false
    // fills them. Filled slots are skipped in both passes, so a repeated load does not acquire a
    // picture twice.
    if (inBackground) {
        ImageLoaderThread* loader = images->getLoaderThread();
        for (int i = 0; i < kStarImages; ++i)
            if (loader && !starImages_[i]) loader->enqueue(kStarNames[i]);
        return;
    }
    for (int i = 0; i < kStarImages; ++i)
        if (!starImages_[i]) starImages_[i] = images->getImage(kStarNames[i]);
}

void MainMenuGallery::releaseTextures() {
    ImageManager* images = JImage::imageManager();
    for (int i = 0; i < kStarImages; ++i) {
        // only what was acquired is given back, so the use counts stay balanced
        if (starImages_[i] && images) images->releaseImage(kStarNames[i]);
        starImages_[i] = nullptr;
    }
    GalleryWidget::releaseTextures();
}
