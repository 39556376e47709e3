#pragma once
// An image widget (tag "DynamicImage") whose picture name may come from a property of the
// current game, with the picture of its layout as the default. Until the game's properties
// can be read here it always shows the default picture.
//
// XML (after the image attributes): property="name" (the game property to read).
#include <string>

#include "gui/JImage.h"

class DynamicImage : public JImage {
public:
    DynamicImage();
    explicit DynamicImage(const std::string& name);
    ~DynamicImage() override;

    // The image attributes, then "property"; the picture just read becomes the default.
    void loadXml(const std::string& basePath, TiXmlElement* element) override;

    const std::string& getPropertyName() const { return propertyName; }
    const std::string& getDefaultImage() const { return defaultImage; }

protected:
    std::string propertyName;
    std::string defaultImage;
};
