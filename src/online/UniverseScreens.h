#pragma once
// The screens of the games' catalogue (UniverseManager).
//
// UniverseGameWidget (tag "UniverseGameWidget"): the banner of one game, the game's catalogue
// key being the widget's name. Children by name: "baner_img" (the banner), "but%d" buttons
// with their pictures "but%d_img" (the banner buttons of types 0 and 2, walking the buttons
// from the last one with the number counting down from 2; each click opens the button's link
// ("url") and reports it ("send_univers_banner_stat")), and below "platforms" up to eleven
// "pl%d" icons (from 0) of the platform buttons. An invalid game hides the widget. It listens
// to the catalogue while prepared and rebuilds when a download lands.
//
// UniverseGameLayout (page class "UniverseGameLayout"): the page of one game. Before switching
// to it a caller adds the catalogue key to the message list "game_id", or a banner id to
// "baner_id" and its link to "baner_url" (a banner id holding one of five game words opens
// the page of that game, "uni_game1".."uni_game5"; any other opens the link and shows the
// "game_id" game). Children by name: "logo_up", "logo_bottom"; the column pairs "desc_1col"/
// "desc_2col", "screenshots_1col"/"screenshots_2col", "platforms_1col"/"platforms_2col" (two
// columns for more than five buttons when the page has them); in the description column
// "icon" and the texts "desc1".."desc4"; "screenshot%u" from 1; with "mainbut" the main
// button "but_main_1" with its picture "but_img_main_1" (the last type 2 button); in the
// platforms column "pl%u" pictures and "bpl%u" buttons from 1 (unused ones hidden),
// "left_platforms", "right_platforms". Every 5000 ms of frames the buttons bounce one after
// another, the main one first, then the left column, then the right one. Posts
// "event_open_game_universe" with the game's id each time it is shown. When the player leaves
// the program while it is shown, the page goes back when the player returns.
//
// Pictures the screens take from the image cache are given back when a picture replaces them
// and when the screen unloads.
#include <map>
#include <string>

#include "core/Lifetime.h"
#include "gui/EffectorGroup.h"
#include "gui/Layout.h"
#include "gui/Widget.h"
#include "online/UniverseManager.h"

class ScalingImage;
class JImage;

// The pictures one screen took from the image cache, by the image widget that shows each.
class UniverseImageSlots {
public:
    // Shows the picture of `image` in the JImage named child (searched below root): a
    // resource name, or with remote a file path. Nothing for an empty uri or a missing child.
    // A picture shown there before by this holder is given back first.
    void set(Widget* root, const std::string& child, const UniverseImage& image);
    // Clears the named child's picture and gives it back.
    void clear(Widget* root, const std::string& child);
    // Clears every image widget shown through this holder and gives every picture back.
    void releaseAll();
    std::size_t size() const { return slots_.size(); }

private:
    struct Slot {
        std::string name;
        bool raw = false;
        Watch view;  // the image widget's existence
    };
    void release(const Slot& slot);
    void drop(JImage* view);
    std::map<JImage*, Slot> slots_;
};

// Sets one picture as the screens do (see UniverseImageSlots::set).
void setUniverseImage(Widget* root, const std::string& child, const UniverseImage& image, UniverseImageSlots& slots);

class UniverseGameWidget : public Widget, public UniverseManagerListener {
public:
    UniverseGameWidget();
    ~UniverseGameWidget() override;

    void prepare() override;
    void unload() override;
    void onUniverseUpdated() override;
    void rebuild();

    // The catalogue asked; null (the default) is the application's.
    void setManager(UniverseManager* manager) { manager_ = manager; }
    UniverseManager* manager() const;

private:
    UniverseManager* manager_ = nullptr;
    UniverseManager* listeningTo_ = nullptr;
    UniverseImageSlots slots_;
};

class UniverseGameLayout : public Layout {
public:
    static constexpr double kBounceIntervalMs = 5000;
    static constexpr double kBounceStepMs = 100;
    static const char* const kGameWords[5];

    UniverseGameLayout();
    ~UniverseGameLayout() override;

    void prepare() override;
    void unload() override;
    void update(double& elapsed) override;
    // The player left the program: the page goes back when the player returns.
    void onFocusLost() override;

    // The catalogue asked; null (the default) is the application's.
    void setManager(UniverseManager* manager) { manager_ = manager; }
    UniverseManager* manager() const;

    const UniverseGame& getGame() const { return game_; }
    Widget* getPlatforms() const { return platforms_; }
    EffectorGroup& getEffects() { return effects_; }
    // The bounce chains started by the last wave: button name -> delay in ms.
    const std::map<std::string, double>& getLastWave() const { return lastWave_; }

private:
    void bounce(Widget* button, double delayMs);
    void bounceWave();
    Widget* shownColumn(const char* one, const char* two, bool twoColumns);

    UniverseManager* manager_ = nullptr;
    UniverseGame game_;
    Widget* platforms_ = nullptr;  // not owned
    double sinceBounce_ = 0;
    EffectorGroup effects_;
    UniverseImageSlots slots_;
    std::map<std::string, double> lastWave_;
};
