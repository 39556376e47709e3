#pragma once
// The progress of one game as a percentage (factory name "GameProgressWidget"): the child
// label "value" (anywhere below) shows (100 x opened) / total in whole numbers followed by
// "%" ("0%" for a game without elements). The widget hides itself for a locked game and, when
// "hide" is set (the default), for a completed one. Attributes: "game", "hide" (default 1),
// "includeClosedButDiscovered" (default 0: count the opened elements, else the discovered
// ones). Refreshed at every prepare; without the game or the label nothing changes.
#include <cstdint>
#include <string>

#include "gui/Widget.h"

class Game;
class Label;

class GameProgressWidget : public Widget {
public:
    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void refresh();

    // The whole-number percentage: 0 for a total of 0.
    static int percentage(int64_t opened, int64_t total);

    const std::string& getGameName() const { return gameName_; }

private:
    std::string gameName_;
    bool hide_ = true;
    bool includeClosedButDiscovered_ = false;
    Ref<Label> label_;
};
