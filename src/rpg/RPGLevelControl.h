#pragma once
// Which level file the world shows. Only the forest level is part of the game yet.
#include <string>

namespace rpg {

class RPGLevelControl {
public:
    static constexpr const char* kForest = "/rpg/lvl_forest_01.xml";

    // The level file the world loads next.
    std::string chooseLevel() const { return kForest; }
    const std::string& getCurrentLevel() const { return current_; }

private:
    std::string current_ = kForest;
};

}  // namespace rpg
