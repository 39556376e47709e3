#include "utils/BackgroundLayer.h"

#include <cmath>
#include <cstdlib>

#include <tinyxml.h>

#include "utils/StringUtils.h"

namespace {

int intAttribute(const TiXmlElement* e, const char* name) {
    int value = 0;
    return e->QueryIntAttribute(name, &value) == TIXML_SUCCESS ? value : 0;
}

double numberAttribute(const TiXmlElement* e, const char* name) {
    double value = 0;
    if (e->QueryDoubleAttribute(name, &value) != TIXML_SUCCESS) return 0;
    // "nan" and "inf" read as numbers but place no cell
    return std::isfinite(value) ? value : 0;
}

std::string textAttribute(const TiXmlElement* e, const char* name) {
    const char* value = e->Attribute(name);
    return value ? value : "";
}

// A colour read as strtoul reads base 16 (blanks, a sign and "0x" allowed) on a 32-bit
// unsigned long, which saturates; only a value read to its end counts.
bool parseHexColor(const std::string& text, uint32_t& value) {
    if (text.empty()) return false;
    bool whole = false;
    const unsigned v = parseHex(text, whole);
    if (whole) value = v;
    return whole;
}

// Farthest pixel origin a cell may have: 2^24, where floats stop holding whole pixels (no
// picture is that large).
const double kMaxCellOrigin = 16777216.0;

// The cell's pixel origin along one axis: the whole part (towards zero) of the cell index
// times the cell size, computed in double so that no index can overflow. An origin beyond
// kMaxCellOrigin places no cell (0), as a non-finite index does, so the origin is always
// finite once it is a float.
float cellOrigin(double index, int size) {
    const double origin = std::trunc(index) * size;
    return std::fabs(origin) <= kMaxCellOrigin ? static_cast<float>(origin) : 0.0f;
}

}  // namespace

BackgroundLayers readBackgroundLayers(const TiXmlNode& document, LayerColors* colours) {
    BackgroundLayers result;
    const TiXmlElement* background = document.FirstChildElement("Background");
    if (!background) return result;
    const TiXmlElement* size = background->FirstChildElement("Size");
    if (!size) return result;
    const int width = intAttribute(size, "width");
    const int height = intAttribute(size, "height");

    for (const TiXmlElement* layer = background->FirstChildElement("Layer"); layer;
         layer = layer->NextSiblingElement("Layer")) {
        const std::string name = textAttribute(layer, "name");
        LayerRect cell;
        cell.rect = ofRectangle(cellOrigin(numberAttribute(layer, "x"), width),
                                cellOrigin(numberAttribute(layer, "y"), height),
                                static_cast<float>(width), static_cast<float>(height));
        cell.addition = textAttribute(layer, "addition");
        result[textAttribute(layer, "path")][name] = cell;

        uint32_t colour = 0;
        if (colours && parseHexColor(textAttribute(layer, "bgcolor"), colour)) (*colours)[name] = colour;
    }
    return result;
}
