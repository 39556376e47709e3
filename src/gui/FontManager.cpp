/*
 * Turns the fonts XML into one description table per language, then builds real fonts from the
 * table chosen by setLanguage. Loading the configuration creates no fonts, so a language must be
 * set afterwards for a change to show. The fonts and their logical sizes sit in two maps under the
 * same names, which are filled and emptied together.
 */
#include "gui/FontManager.h"

#include <tinyxml.h>

#include "gui/GuiServices.h"
#include "ofLog.h"
#include "utils/ResourcePath.h"
#include "utils/StringUtils.h"
#include "utils/XmlUtils.h"

FontManager::FontManager() = default;

FontManager::~FontManager() { clearFonts(); }

std::string FontManager::resourcePath(const std::string& path) {
    return GuiServices::get().resourcePath(path);
}

namespace {

// Font paths are kept relative to the resource root, so that the root is put in front of
// them exactly once when the fonts are created: the fonts XML's own path loses its root.
std::string pathBelowRoot(const std::string& root, const std::string& path) {
    if (root.empty()) return path;
    std::string prefix = root;
    // The closing slash makes the match end at a folder boundary: root "data" must not match
    // "database/fonts.xml". With root "data", "data/fonts/a.xml" becomes "fonts/a.xml".
    if (prefix.back() != '/') prefix += '/';
    if (path.compare(0, prefix.size(), prefix) == 0) return path.substr(prefix.size());
    return path;
}

}  // namespace

void FontManager::readFonts(const TiXmlElement* parent, FontTable& table,
                            const std::string& configPath) {
    for (const TiXmlElement* font = parent->FirstChildElement("Font"); font;
         font = font->NextSiblingElement("Font")) {
        FontDescription d;
        d.name = getXmlAttribute(font, "name", "");
        d.path = getXmlAttribute(font, "path", "");
        d.size = getXmlAttributeFloat(font, "size", 0);
        d.lineHeight = getXmlAttributeFloat(font, "line_height", 0);
        // read for completeness; every font is made for the whole glyph map
        (void)getXmlAttributeInt(font, "load_all_characters", 0);
        // An incomplete element is dropped before its path is resolved, and reading goes on with
        // the next one.
        if (d.name.empty() || d.path.empty() || d.size == 0) continue;
        std::string resolved;
        if (!resolveResourcePath(configPath, d.path, resolved)) {
            ofLog(OF_WARNING, "Font \"%s\": path \"%s\" leaves the resource folder", d.name.c_str(),
                  d.path.c_str());
            continue;
        }
        d.path = resolved;
        table[d.name] = d;
    }
}

void FontManager::loadConfig(const std::string& path) {
    // Replaced before the file is read, so a failed load leaves an empty configuration, not the
    // old one.
    config_.reset(new Configuration());
    readableSize_ = 0;
    TiXmlDocument doc;
    if (!loadXmlFile(&doc, path)) return;
    const TiXmlElement* fonts = doc.FirstChildElement("Fonts");
    if (!fonts) return;
    // (a negative, absurd or unreadable value: no bound)
    const float readable = getXmlAttributeFloat(fonts, "readable_size", 0);
    // NaN fails both comparisons and gives 0, as do -5 and 1000.
    readableSize_ = (readable > 0 && readable < 1000) ? readable : 0;

    GuiServices* services = GuiServices::installed();
    const std::string configPath = services ? pathBelowRoot(services->resourceRoot(), path) : path;
    // One table grows through the whole file. If the common part has "body" and the first language
    // adds "title", the second language starts with both.
    FontTable working;
    readFonts(fonts, working, configPath);
    (*config_)["common"] = working;
    for (const TiXmlElement* language = fonts->FirstChildElement("Language"); language;
         language = language->NextSiblingElement("Language")) {
        // Upper-casing also keeps a language called "common" from colliding with the lower-case
        // section of that name.
        const std::string name = toUpper(getXmlAttribute(language, "name", ""));
        if (name.empty()) continue;
        readFonts(language, working, configPath);
        // The fonts of a repeated language still entered the working table, so they reach the
        // languages after it.
        config_->emplace(name, working);   // a language already stored keeps its first table
    }
}

void FontManager::setLanguage(const std::string& language) {
    GlyphIndexMap* map = GlyphIndexMap::current();
    // Happens before the configuration check, so without a configuration no fonts remain.
    clearFonts();
    if (!config_) return;
    FontTable table;
    auto common = config_->find("common");
    if (common != config_->end()) table = common->second;
    // The match is exact and stored names are upper case; an unknown language gets the common
    // fonts alone.
    auto own = config_->find(language);
    if (own != config_->end())
        for (const auto& entry : own->second) table[entry.first] = entry.second;
    for (const auto& entry : table) {
        const FontDescription& d = entry.second;
        // The cast cuts the fraction: a line height of 24.8 becomes 24.
        createFont(d.name, resourcePath(d.path), d.size, static_cast<int>(d.lineHeight), map);
    }
}

ScalingFont* FontManager::getFont(const std::string& name) const {
    auto it = fonts_.find(name);
    return it == fonts_.end() ? nullptr : it->second.get();
}

ScalingFont* FontManager::createFont(const std::string& name, const std::string& path, float size,
                                     int lineHeight, GlyphIndexMap* glyphMap) {
    std::unique_ptr<ScalingFont> font(new ScalingFont());
    // The old font goes before the new one is loaded, so after a failure the name has no font at
    // all.
    removeFont(name);
    font->setGlyphMap(glyphMap);
    // Set before loading, which applies it; a later setScale on the manager does not reach fonts
    // already made.
    font->setScale(scale_);
    font->loadFontScaled(path, size);
    if (!font->isLoaded()) {
        ofLog(OF_FATAL_ERROR, "Font \"%s\" failed to load from file \"%s\"", name.c_str(),
              path.c_str());
        return nullptr;
    }
    font->setLineHeight(static_cast<float>(lineHeight));
    // Taken before the move, which leaves the local pointer null.
    ScalingFont* result = font.get();
    fonts_[name] = std::move(font);
    // The unscaled size is stored: 18 at scale 2 is still reported as 18.
    sizes_[name] = size;
    return result;
}

void FontManager::removeFont(const std::string& name) {
    fonts_.erase(name);
    sizes_.erase(name);
}

void FontManager::clearFonts() {
    fonts_.clear();
    sizes_.clear();
}

float FontManager::getFontSize(const std::string& name) const {
    const auto it = sizes_.find(name);
    return it == sizes_.end() ? 0 : it->second;
}
