#pragma once
// A label that shows a widget property (factory name "PropertyText"): a "text" attribute
// "$name" takes, at each prepare, the value of the property "name" of the label or of its
// nearest ancestor that has it (the empty text when none has it). The value is still treated
// as a localisation key when the label translates its text.
#include "gui/Label.h"

class PropertyLabel : public Label {
public:
    PropertyLabel() = default;
    explicit PropertyLabel(const std::string& name) : Label(name) {}

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;

    const std::string& getTextSource() const { return textSource_; }

protected:
    std::string textSource_;
};
