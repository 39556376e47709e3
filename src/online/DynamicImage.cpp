#include "online/DynamicImage.h"

#include <tinyxml.h>

#include "game/Game.h"
#include "game/GameFlow.h"
#include "ofLog.h"
#include "utils/ResourcePath.h"

namespace {
// The current game's property `name` (`fallback` when the game has none) into value; false
// when no game flow is published or it has no current game.
bool currentGameProperty(const std::string& name, const std::string& fallback, std::string& value) {
    const GameFlow* flow = GameFlow::instance();
    const Game* game = flow ? flow->getGame(flow->getCurrentGameName()) : nullptr;
    if (!game) return false;
    value = game->getOr(name, fallback);
    return true;
}
}  // namespace

DynamicImage::DynamicImage() = default;

DynamicImage::DynamicImage(const std::string& name) : JImage(name) {}

DynamicImage::~DynamicImage() = default;

void DynamicImage::loadXml(const std::string& basePath, TiXmlElement* element) {
    JImage::loadXml(basePath, element);
    if (!element) return;
    if (const char* property = element->Attribute("property")) propertyName_ = property;
    defaultImage_ = getImagePath();
}

std::string DynamicImage::currentImageName() const {
    if (propertyName_.empty()) return defaultImage_;
    std::string value;
    if (!currentGameProperty(propertyName_, defaultImage_, value)) return defaultImage_;
    if (value == defaultImage_ || value.empty()) return value;
    std::string safe;
    if (!normalizeResourcePath(value, safe)) {
        ofLog(OF_ERROR, "DynamicImage: picture name of property %s refused: %s", propertyName_.c_str(), value.c_str());
        return defaultImage_;
    }
    return safe;
}

void DynamicImage::loadTextures(bool inBackground) {
    if (!inBackground) imagePath_ = currentImageName();
    JImage::loadTextures(inBackground);
}

void DynamicImage::releaseTextures() {
    // given back under the name it was fetched with
    JImage::releaseTextures();
    imagePath_ = defaultImage_;
}
