#pragma once
// Owns every font of the running program. Reads the fonts XML ("fontconfig.xml") once and
// keeps its font descriptions per language; each language change deletes all fonts and
// creates the fonts of the new language, each a ScalingFont registered under its name.
//
// Format:
//   <Fonts>
//     <Font name="body" path="/fonts/DejaVuSans.ttf" size="18" line_height="24"/>   common
//     <Language name="ru">
//       <Font name="title" .../>        replaces or adds to the fonts read before it
//     </Language>
//   </Fonts>
// A path is relative to the folder of the fonts XML, or to the resource root when it begins
// with "/". Fonts are loaded from the application's resource folder (GuiServices::
// resourcePath); without a published application the paths are used as they are. A Font without a name, without a path or with size 0 is skipped; a later Font of
// the same name replaces the earlier one. A language's table holds the common fonts and the
// fonts of every Language element before it, its own definitions replacing those of the same
// name. Language names are upper-cased.
//
// Fonts returned by getFont stay valid until the next setLanguage, removeFont of that name or
// the manager's destruction.
#include <map>
#include <memory>
#include <string>

#include "graphics/GlyphIndexMap.h"
#include "graphics/ScalingFont.h"

class TiXmlElement;

struct FontDescription {
    std::string name;
    std::string path;   // relative to the resource root
    float size = 0;
    float lineHeight = 0;
};

class FontManager {
public:
    using FontTable = std::map<std::string, FontDescription>;
    using Configuration = std::map<std::string, FontTable>;

    FontManager();
    ~FontManager();
    FontManager(const FontManager&) = delete;
    FontManager& operator=(const FontManager&) = delete;

    // Replaces the configuration with the one of the file. A missing file or a document
    // without Fonts gives a configuration without sections. The Fonts element's
    // "readable_size" (logical units, absent: 0) is the smallest size a text of the window
    // shape may be drawn at (see getReadableSize).
    void loadConfig(const std::string& path);
    // Deletes every font and creates the fonts of the language (upper case) over the current
    // glyph map: the common fonts with the language's own replacing or adding to them.
    void setLanguage(const std::string& language);

    ScalingFont* getFont(const std::string& name) const;
    // Loads the font at size x the manager's scale and registers it; null (and logged) when
    // it cannot be loaded. An earlier font of the name is deleted first.
    ScalingFont* createFont(const std::string& name, const std::string& path, float size,
                            int lineHeight, GlyphIndexMap* glyphMap);
    void removeFont(const std::string& name);
    void clearFonts();
    // The size (logical units) the font of that name was created with; 0 when there is none.
    float getFontSize(const std::string& name) const;

    // The smallest size (logical units) at which a text a player must read is drawn in this
    // window shape: a label shrinking its text to fit its box stops there (gui/Label.h). 0:
    // no such bound (the label's own smallest scale only). A portrait page drawn at a little
    // more than half its size sets it; its layouts give such texts fonts at least that large.
    float getReadableSize() const { return readableSize_; }
    void setReadableSize(float size) { readableSize_ = size > 0 ? size : 0; }

    // Raster pixels per drawing unit given to every font created.
    void setScale(float scale) { scale_ = scale; }
    float getScale() const { return scale_; }

    // Null before the first loadConfig. Sections: "common" and the upper-cased languages.
    const Configuration* getConfiguration() const { return config_.get(); }
    const std::map<std::string, std::unique_ptr<ScalingFont>>& getFonts() const { return fonts_; }

    // GuiServices::resourcePath of the path; the path itself without an application.
    static std::string resourcePath(const std::string& path);

private:
    void readFonts(const TiXmlElement* parent, FontTable& table, const std::string& configPath);

    std::unique_ptr<Configuration> config_;
    std::map<std::string, std::unique_ptr<ScalingFont>> fonts_;
    std::map<std::string, float> sizes_;  // the logical size of each font created
    float scale_ = 1.0f;
    float readableSize_ = 0;
};
