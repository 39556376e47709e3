#pragma once
// "ToolbarButton": a button that shows a tap picture centred behind its own picture while it
// is pressed and for 300 ms after a touch is released on it. "tap" names the picture
// ("/toolbar/tap.png" when the attribute is missing; an empty value means none).
#include <string>

#include "gui/JButton.h"

class ScalingImage;

class ToolbarButton : public JButton {
public:
    static constexpr double kTapTimeMs = 300.0;

    ToolbarButton();
    ~ToolbarButton() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void drawSelf() override;
    void touchUp(const ofPoint& point) override;
    void update(double& elapsed) override;
    void loadTextures(bool inBackground) override;
    void releaseTextures() override;

    const std::string& getTapName() const { return tapName_; }
    ScalingImage* getTapImage() const { return tapImage_; }
    double getTapTimeLeft() const { return tapTimeLeft_; }

private:
    std::string tapName_ = "/toolbar/tap.png";
    ScalingImage* tapImage_ = nullptr;
    double tapTimeLeft_ = 0;
};
