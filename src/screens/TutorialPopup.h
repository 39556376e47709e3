#pragma once
// What a tutorial condition uses to put arrows on the screen. It keeps the arrows it made by
// name, picks an arrow layout by pointing direction, works out where an arrow goes from a
// target rectangle or widget, honours the tutorial properties a target widget may carry and
// puts the arrow on the current page (its "animated_area", else the page itself) or on the
// target widget.
//
// Directions are integer codes (kUp ...); a target widget may name one in its property
// "tutorial_direction". Properties of a target widget:
//   "tut_no_show"          present: the arrow is hidden instead of shown
//   "tutorial_file"        an arrow layout to use instead of the direction's (empty: ignored)
//   "tutorial_direction"   a direction name (showByProperty; attachToWidget prefers it)
//   "tut_offset"           an extra offset, three numbers separated by blanks or commas
// and of any shown widget of the page:
//   "tut_keep_clear"       present: a tip's plate and arrow keep clear of it (what the
//                          player must see while a tip shows, such as a health bar)
//
// The popup does not own its arrows: a placed arrow belongs to the widget it was added to. It
// holds them through their liveness tokens, so an arrow whose page was deleted meanwhile is
// never touched again. removeAll marks every placed arrow for removal by its parent (which
// deletes it at its next update) and deletes the arrows that never got a parent; the popup
// deletes those too when it goes. Main thread only.
#include <string>
#include <vector>

#include "core/Lifetime.h"
#include "ofTypes.h"

class TutorialArrow;
class Widget;

class TutorialPopup {
public:
    // Direction codes.
    static constexpr int kUp = 4;
    static constexpr int kLeft = 5;
    static constexpr int kRight = 6;
    static constexpr int kDown = 7;
    static constexpr int kDownLeft = 901;
    static constexpr int kDownRight = 902;
    static constexpr int kUpLeft = 69;
    static constexpr int kUpRight = 70;
    static constexpr int kLeftUp = 164;
    static constexpr int kLeftDown = 167;
    static constexpr int kRightUp = 388;
    static constexpr int kRightDown = 391;
    // z of arrows on their container.
    static constexpr int kArrowZ = 2000;
    // z the portrait "animated_area" is raised to.
    static constexpr int kAnimatedAreaZ = 999;
    // How far from its arrow's picture a plate stands (units, its swing left out) where a place
    // that near is free.
    static constexpr float kPlateReach = 24;

    TutorialPopup();
    virtual ~TutorialPopup();
    TutorialPopup(const TutorialPopup&) = delete;
    TutorialPopup& operator=(const TutorialPopup&) = delete;

    // The arrow files in the order of the direction table; an empty list gives the twelve
    // defaults ("tutorial/tutorial_arrow_<direction>.xml").
    void setArrowFiles(const std::vector<std::string>& files);
    const std::vector<std::string>& getArrowFiles() const { return files_; }
    // The file at the row of the code in the direction table; the first file for a code not
    // in the table or a row beyond the list (empty without files).
    std::string arrowFileFor(int direction) const;
    // The shift that puts an arrow of that direction beside a target of that size.
    static ofPoint shiftFor(int direction, const ofRectangle& target);
    // The rectangle on screen of the widget's own size (from its global transform).
    static ofRectangle screenRectOf(Widget* widget);
    // The screen rectangle of all the widget draws: its own rectangle (screenRectOf) widened by
    // those of its shown descendants, tutorial arrows left out (a world object is an empty box
    // at its pivot, its picture a child around it), and by the captions they draw themselves
    // (an element picture's name, below its box).
    static ofRectangle pictureRectOf(Widget* widget);

    // The living arrow of that name, else a new hidden one appended to the list.
    TutorialArrow* arrow(const std::string& name);

    // Puts the arrow at the rectangle (hidden for the rectangle (0, 0, 0, 0) or a property
    // widget carrying "tut_no_show"). Its own offset becomes offset + "tut_offset"; it rests
    // at the centre + its offset + the direction's shift (so it is drawn at twice the offset).
    // The offsets slide its tip along the target, never off it across its pointing. Where its
    // picture ("arrow", swinging) would lie over a shown text of the page (a text widget's drawn
    // lines, else its box; an element picture's caption), over a group's or an element's picture
    // it does not point at, over a widget carrying "tut_keep_clear", over the middle of
    // something pressed, or outside the window (the target's own texts count, widgets holding
    // the target's centre do not), it points at the target's picture from a few units off it
    // instead, without an offset: backed off to the picture's edge on its own side, else from
    // the opposite side, else from either side across, else from a side with its tip slid from
    // the side's middle towards its ends (a "tutorial_file" of the property widget keeps its
    // own side); the first place where it and its plate beside it (placePlate within
    // kPlateReach, inside the target's region) are free, else the first where it is, else as
    // laid out. Its text's plate is then placed by keepPlateClear. The arrow goes on the page
    // (z kArrowZ), drawn over all the page shows.
    virtual void showAtRect(const std::string& name, const std::string& textKey, int direction,
                            const ofRectangle& rect, const ofPoint& offset, Widget* propertyWidget = nullptr);
    // showAtRect at the widget's screen rectangle (a text's drawn lines, a counter's whose text
    // fills it), the widget giving the properties, its plate clear of the widget's whole picture
    // (pictureRectOf); the arrow is hidden without a widget.
    virtual void showAtWidget(const std::string& name, const std::string& textKey, int direction, Widget* widget,
                              const ofPoint& offset);
    // showAtWidget in the widget's own "tutorial_direction" (left without one); logs the
    // arrow and the target. Nothing without a widget.
    virtual void showByProperty(const std::string& name, const std::string& textKey, Widget* widget,
                                const ofPoint& offset);
    // Puts the arrow on the widget itself (z kArrowZ), at the widget's centre in its own
    // space + offset + "tut_offset" + the arrow's offset + the shift. Nothing without a widget.
    virtual void attachToWidget(const std::string& name, const std::string& textKey, int direction, Widget* widget,
                                const ofPoint& offset);

    // Places the arrow's "plate" and "text" (its children, moved together from their layout
    // places) where the plate, swinging with the arrow, neither covers the target, the arrow's
    // own picture ("arrow") nor any of the pressables (screen rectangles: what is pressed and
    // what carries "tut_keep_clear"), and stays inside the
    // window (an empty one: no bound), no farther than `reach` from the arrow's picture: beyond
    // the arrow's tail as the layout has it, else below the arrow and the target, above them,
    // right of them, left of them, then below, above, right and left of the arrow's picture
    // (centred on it, then lined up with either end; each moved inside the window), the first
    // that is free; else the free place within the reach nearest the laid-out one; else where
    // the layout has it, moved inside the window. Answers the plate's screen rectangle (empty
    // for an arrow without a plate); `free`, when given, tells whether the place is free.
    static ofRectangle placePlate(TutorialArrow* arrow, const ofRectangle& target,
                                  const std::vector<ofRectangle>& pressables, const ofRectangle& window,
                                  bool* free = nullptr, float reach = kPlateReach);
    // placePlate among the pressables of the page the arrow is on (its top widget), its shown
    // texts among them (a text widget's drawn lines, an element picture's caption): beside the
    // arrow inside the target's region (plateRegionOf), else beside it in the window; where
    // nothing beside it is free, the free place nearest the laid-out one in the region, else in
    // the window; else laid out in the region.
    static void keepPlateClear(TutorialArrow* arrow, const ofRectangle& target);
    // The region a tip's plate stands in: the innermost shown region (TipRegion, a pane; a
    // TipSides page's side) of the arrow's page that holds the target's centre, a few units
    // inside its sides, else the window of the screen's logical size (a region is cut to it).
    static ofRectangle plateRegionOf(const Widget* arrow, const ofRectangle& target);
    // At each frame: an arrow whose picture has come to lie over a text (one that changed, or
    // came) or another of what show keeps it clear of rests at its own place when that is free
    // again, else at the place backed off its target when that is free, else, where it stands
    // is taken too, at the first of show's other places that is free (its layout for that side
    // loaded, its text shown again); else it stays.
    static void keepArrowClear(TutorialArrow* arrow);

    // Every arrow leaves the list: placed ones are marked for removal by their parent, unplaced
    // ones are deleted, those already gone are skipped.
    virtual void removeAll();
    // The arrows of the list that still live, in creation order.
    std::vector<TutorialArrow*> arrows() const;

private:
    // Sets the arrow's file: the property widget's "tutorial_file" when not empty, else the
    // direction's; a pending load is done at once.
    void chooseFile(TutorialArrow* arrow, int direction, Widget* propertyWidget);
    // showAtRect, the plate kept clear of `plateTarget` (the rectangle, or a widget's picture).
    void show(const std::string& name, const std::string& textKey, int direction, const ofRectangle& rect,
              const ofPoint& offset, Widget* propertyWidget, const ofRectangle& plateTarget);

    std::vector<Ref<TutorialArrow>> arrows_;
    std::vector<std::string> files_;
};

// The direction code of a name of the direction table; any other name (the empty one
// included) gives TutorialPopup::kLeft. The map is filled on first use.
int tutorialDirectionFromName(const std::string& name);
