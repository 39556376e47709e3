#pragma once
// The page "ReactionResult": what a reaction gave. It reads the description that the
// reaction page put into "REACTION_RESULT" (see LayoutReaction.h), shows each result with
// the picture of its group (once per group, over its results), a title naming each result once (in order, joined by ", "; the
// encyclopedia link is the first result's), a note and particles for new
// elements, the reaction's quote and property points and the light power; discovering new
// elements raises the groups' new counters and can grant the progress commodities.
// "back" (once) returns to the game's play field through "game_layout"; "share" offers the
// newest reaction of the game in the share box (kept for later showings), "wiki" opens the
// first result's encyclopedia link, "promo" the sibling title's page where this title
// promotes one (never for this title, "qj"). Links go out through the device, which opens
// only the addresses its launcher allows.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gui/EffectorGroup.h"
#include "game/Game.h"
#include "gui/Layout.h"
#include "utils/json/JsonValue.h"

class ElementImage;
class Label;
class MessageBoxShareReaction;

class LayoutReactionResult : public Layout {
public:
    // Progress grants: (configuration key, default number of opened elements, commodity, the
    // player's stored mark that the gift was given).
    struct Grant {
        const char* key;
        int defaultCount;
        const char* commodity;
        const char* givenKey;
    };
    static const Grant kGrants[3];

    LayoutReactionResult();
    ~LayoutReactionResult() override;

    void prepare() override;
    void update(double& elapsed) override;
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;

    virtual void showNewElements(Game* game, Widget* groups, Widget* elements) = 0;
    virtual void setupShareButtons(const JsonValue& description);
    virtual bool leave(const std::vector<std::string>& params);
    virtual ElementImage* makeElementPicture(Game::ElementInfo* record);

    // Grants the progress commodities whose thresholds the opened elements reached, each once
    // over the player's life (marked in the configuration store, which is saved), with its
    // box and a line of the log. Goods of the same kind bought for a time do not stand for the
    // gift: it comes on top of them. A save without the mark counts the gift as given when it
    // shows it: the permanent blocker on, a frame given free for more than half a gift's time,
    // or, in a save that holds none of the marks (of a release from before them) when the
    // threshold was reached before this page's new elements, a frame that was ever given free
    // time.
    void grantProgressUnlocks();
    // The share box, created by the first "share" (null before).
    MessageBoxShareReaction* getShareBox() const { return shareBox_; }

    const std::string& getTitle() const { return title_; }
    int getNewCount() const { return newCount_; }
    bool isBackPressed() const { return backPressed_; }
    const std::vector<std::pair<Game::ElementInfo*, bool>>& getResults() const { return results_; }
    EffectorGroup& getEffects() { return effects_; }

protected:
    void showWidget(const char* name, bool visible);
    void readResults(const JsonValue& description);
    void showProperties(const JsonValue& description);
    bool share(const std::vector<std::string>& params);
    // Whether the described game lets its reactions be shared (its property "share" not 0).
    bool sharingAllowed() const;

    std::string title_;
    EffectorGroup effects_;
    std::map<std::string, bool> shownNames_;
    std::vector<std::pair<Game::ElementInfo*, bool>> results_;
    std::vector<Widget*> shownPropertyWidgets_;
    std::vector<std::pair<Label*, std::string>> changedLabels_;
    Game* game_ = nullptr;
    int newCount_ = 0;
    bool backPressed_ = false;
    MessageBoxShareReaction* shareBox_ = nullptr;
};

class LayoutReactionResultLandscape : public LayoutReactionResult {
public:
    ~LayoutReactionResultLandscape() override;

    void showNewElements(Game* game, Widget* groups, Widget* elements) override;
    void setupShareButtons(const JsonValue& description) override;
    void unload() override;
    // The page's own deactivation, then the sound "element_click".
    void deactivate() override;
    void draw() override;

    const std::vector<Widget*>& getCreatedWidgets() const { return createdWidgets_; }

private:
    void deleteCreatedWidgets();

    std::vector<Widget*> createdWidgets_;
};

class JImage;
class GroupImage;
class ScalingImage;

// The portrait family: the results sit in one row of cells over "field" (the page itself
// without it); group pictures slide in from the sides and new elements get a turning ray.
// Results of one group share one shown group picture, centred over their cells (each record
// still has its own picture, hidden in the same place).
// Leaving appends "GROUPS_INITIAL" (one "group,x,y,w,h" line per result) once per leave for
// the play field; unloading appends "END_REACTION" with the first result's group.
class LayoutReactionResultPortrait : public LayoutReactionResult {
public:
    struct Record {
        ElementImage* element = nullptr;
        GroupImage* group = nullptr;
        JImage* ray = nullptr;
    };

    ~LayoutReactionResultPortrait() override;

    void prepare() override;
    void showNewElements(Game* game, Widget* groups, Widget* elements) override;
    bool leave(const std::vector<std::string>& params) override;
    void update(double& elapsed) override;
    void unload() override;
    void draw() override;

    const std::vector<Record>& getRecords() const { return records_; }
    bool isLeaving() const { return leaving_; }
    double getElapsed() const { return elapsed_; }
    // The "GROUPS_INITIAL" text for the current records.
    std::string groupsInitial() const;

private:
    void deleteRecords();
    void releaseRay();

    std::vector<Record> records_;
    std::string rayName_;
    ScalingImage* rayPicture_ = nullptr;
    double elapsed_ = 0;
    bool leaving_ = false;
    bool groupsSent_ = false;
};
