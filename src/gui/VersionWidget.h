#pragma once
// A label that shows the program's version text from the device (factory name
// "VersionWidget"). "screen_align" sets the text alignment as "align" does.
#include "gui/Label.h"

class VersionWidget : public Label {
public:
    VersionWidget() = default;
    explicit VersionWidget(const std::string& name) : Label(name) {}

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
};
