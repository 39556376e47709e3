#pragma once
// The network toggles of a sharing box.
//
// SocialCheck (tag "SocialCheck"): a button with the states "ON" and "OFF" for one network
// (XML attribute "social_id", the network handler's class name). Prepared, it is "ON" when
// that network's handler exists and answers connected, else "OFF"; an accepted touch flips
// it.
//
// SocialSelector (tag "SocialSelector"): lays its shown SocialCheck children out, in drawing
// order, as a row centred in its own width without gaps, and answers the networks of the
// checks that are on. Main thread only.
#include <string>
#include <vector>

#include "core/Lifetime.h"
#include "gui/JButton.h"

class SocialCheck : public JButton {
public:
    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    bool touchDown(const ofPoint& point) override;

    void setOn(bool on) { setState(on ? "ON" : "OFF"); }
    bool isOn() const { return getState() == "ON"; }
    const std::string& getSocialId() const { return socialId_; }
    void setSocialId(const std::string& id) { socialId_ = id; }

private:
    std::string socialId_;
};

class SocialSelector : public Widget {
public:
    void prepare() override;
    // The networks of the listed checks that are on, in list order.
    std::vector<std::string> collectChecked() const;
    std::vector<SocialCheck*> getChecks() const;

private:
    std::vector<Ref<SocialCheck>> checks_;
};
