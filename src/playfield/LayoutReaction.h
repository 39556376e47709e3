#pragma once
// The page "Reaction": two source elements fly from their places on the play field to the
// meeting point "center", vanish in a flash of particles and the results appear there (and
// spread out in a row when there are several). A pentagram picture and a power counter show
// the light spent. When the effects have run out, or at once on a tap, "back" or "skip",
// the reaction description taken from "REACTION_ELEMENTS" is handed on unchanged through
// "REACTION_RESULT" and the page switches to "ReactionResult" (once per showing).
//
// Reaction description (JSON): "game", "elements" [{"name", "rect": "x,y,w,h"}],
// "results" [{"name", "new"}], "properties" [{"name", "value"}], "sources" [names],
// "cost" (integer), "isUndo" (bool). Missing members read as empty.
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "gui/EffectorGroup.h"
#include "gui/Layout.h"
#include "utils/json/JsonValue.h"

class Effector;
class ElementImage;
class Label;

class BaseLayoutReaction : public Layout {
public:
    static constexpr double kReactionTimeMs = 1000.0;

    BaseLayoutReaction();
    ~BaseLayoutReaction() override;

    void prepare() override;
    void unload() override;
    void update(double& elapsed) override;
    void draw() override;
    void touchUp(const ofPoint& point) override;
    void onBack() override;
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;

    virtual void setupPowerLabel();
    virtual void buildScene() = 0;
    virtual void buildCenterEffects();
    virtual void setupPentagram();

    const std::string& getGameName() const { return gameName_; }
    double getReactionTime() const { return reactionTime_; }
    void keepPicture(ElementImage* picture);
    void addNamedEffect(const std::string& name, Effector* effect, bool owned);
    void addEffect(Effector* effect, bool owned);
    const std::vector<std::pair<std::string, bool>>& getResults() const { return results_; }

    // The description's "cost": an integer as it is, a number with a fraction truncated
    // (out-of-range values give 0), anything else 0.
    static int readCost(const JsonValue& cost);
    // The four numbers of a rectangle text ("x,y,w,h", commas or semicolons, blanks
    // trimmed, empty parts skipped); false when fewer than four numbers are there.
    static bool parseRect(const std::string& text, ofRectangle& rect);
    // The pentagram picture for a light power.
    static std::string pentagramPicture(uint32_t lightPower);

    const std::string& getDescription() const { return description_; }
    int getCost() const { return cost_; }
    bool isResultStored() const { return resultStored_; }
    int getShownPower() const { return power_.shown; }
    EffectorGroup& getEffects() { return effects_; }
    const std::vector<std::unique_ptr<ElementImage>>& getPictures() const { return pictures_; }

    // Hands the description on and switches to the result page; at most once per showing.
    void storeResultAndLeave();

protected:
    struct PowerCounter {
        Label* label = nullptr;
        std::string format;
        int cost = 0;
        double duration = kReactionTimeMs;
        int start = 0;
        int shown = 255;
    };
    void showPower(int value);
    void updatePower();
    void particlesFollowPictures();
    ofPoint meetingPoint();

    std::string description_;
    std::string gameName_;
    std::vector<std::pair<std::string, bool>> results_;
    int cost_ = 0;
    double reactionTime_ = kReactionTimeMs;
    double elapsed_ = 0;
    EffectorGroup effects_;
    std::vector<std::unique_ptr<ElementImage>> pictures_;
    PowerCounter power_;
    std::string pentagramName_;
    std::mutex resultLock_;
    bool resultStored_ = false;
};

class LayoutReaction : public BaseLayoutReaction {
public:
    void buildScene() override;
};
