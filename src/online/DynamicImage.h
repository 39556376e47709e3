#pragma once
// An image widget (tag "DynamicImage") whose picture name may come from a property of the
// current game, with the picture of its layout as the default.
//
// XML (after the image attributes): property="name" (the game property to read).
//
// Each time the widget fetches its picture, the name is the current game's property of that
// name (when a property name is set and the published game flow has a current game that has
// it), else the default. A name from the
// game's properties (they come from saves) is a resource path: one that would leave the
// resource folder (absolute, "..") is refused with a log line and the default is shown. The
// picture is given back under the name it was fetched with.
#include <string>

#include "gui/JImage.h"

class DynamicImage : public JImage {
public:
    DynamicImage();
    explicit DynamicImage(const std::string& name);
    ~DynamicImage() override;

    // The image attributes, then "property"; the picture just read becomes the default.
    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void loadTextures(bool inBackground) override;
    void releaseTextures() override;

    const std::string& getPropertyName() const { return propertyName_; }
    void setPropertyName(const std::string& name) { propertyName_ = name; }
    const std::string& getDefaultImage() const { return defaultImage_; }
    void setDefaultImage(const std::string& name) { defaultImage_ = name; }
    // The picture name the widget would fetch now.
    std::string currentImageName() const;

protected:
    std::string propertyName_;
    std::string defaultImage_;
};
