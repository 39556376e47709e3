#include "online/DynamicImage.h"

#include <tinyxml.h>

#include "game/Game.h"
#include "game/GameFlow.h"
#include "ofLog.h"
#include "utils/ResourcePath.h"

DynamicImage::DynamicImage() = default;

DynamicImage::DynamicImage(const std::string& name) : JImage(name) {}

DynamicImage::~DynamicImage() = default;

void DynamicImage::loadXml(const std::string& basePath, TiXmlElement* element) {
    JImage::loadXml(basePath, element);
    if (!element) return;
    if (const char* property = element->Attribute("property")) propertyName = property;
    defaultImage = getImagePath();
}

std::string DynamicImage::currentImageName() const {
    if (propertyName.empty()) return defaultImage;
    const GameFlow* flow = GameFlow::instance();
    const Game* game = flow ? flow->getGame(flow->getCurrentGameName()) : nullptr;
    if (!game) return defaultImage;
    const std::string value = game->getOr(propertyName, defaultImage);
    if (value == defaultImage || value.empty()) return value;
    std::string safe;
    if (!normalizeResourcePath(value, safe)) {
        ofLog(OF_ERROR, "DynamicImage: picture name of property %s refused: %s", propertyName.c_str(), value.c_str());
        return defaultImage;
    }
    return safe;
}

void DynamicImage::loadTextures(bool inBackground) {
    if (!inBackground) imagePath = currentImageName();
    JImage::loadTextures(inBackground);
}

void DynamicImage::releaseTextures() {
    // given back under the name it was fetched with
    JImage::releaseTextures();
    imagePath = defaultImage;
}
