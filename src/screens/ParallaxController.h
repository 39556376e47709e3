#pragma once
// Moves widgets of its page between two positions each, in proportion to the progress of a
// parallax source (tag "ParallaxController"); the main menu's gallery is one.
//
//   <ParallaxController>
//       <Source path="../gallery"/>
//       <Item path="../moon" from_x="200" to_x="1000" mode="x"/>
//   </ParallaxController>
//
// A mode containing "x" moves x, containing "y" moves y; other axes keep their position.
// Targets and the source are found by path when prepared and held by liveness references:
// one that is deleted meanwhile is skipped (and looked up again at the next prepare).
#include <string>
#include <vector>

#include "gui/Widget.h"

class IParallaxSource;

class ParallaxController : public Widget {
public:
    struct Item {
        Ref<Widget> target;
        std::string path;
        ofPoint from{0, 0, 0};
        ofPoint to{0, 0, 0};
        std::string mode;
    };

    ParallaxController();
    ~ParallaxController() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void update(double& elapsed) override;

    const std::vector<Item>& getItems() const { return items_; }
    IParallaxSource* getSource() const;

private:
    Ref<Widget> sourceWidget_;
    IParallaxSource* source_ = nullptr;
    std::string sourcePath_;
    std::vector<Item> items_;
};
