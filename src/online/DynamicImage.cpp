#include "online/DynamicImage.h"

#include <tinyxml.h>

DynamicImage::DynamicImage() = default;

DynamicImage::DynamicImage(const std::string& name) : JImage(name) {}

DynamicImage::~DynamicImage() = default;

void DynamicImage::loadXml(const std::string& basePath, TiXmlElement* element) {
    JImage::loadXml(basePath, element);
    if (!element) return;
    if (const char* property = element->Attribute("property")) propertyName = property;
    defaultImage = getImagePath();
}
