#pragma once
// A label that shows, in decimal, the sum of a reaction property over all games (factory name
// "ReactionPropertyText"; attribute "property"), taken anew at each prepare.
#include "gui/Label.h"

class ReactionPropertyLabel : public Label {
public:
    ReactionPropertyLabel() = default;
    explicit ReactionPropertyLabel(const std::string& name) : Label(name) {}

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;

    const std::string& getPropertyName() const { return propertyName_; }

protected:
    std::string propertyName_;
};
