#pragma once
// A text picture of what the screen shows, for tests and developers who want to read a page
// beside its pixels: the widget trees drawn this frame, one line per widget, depth first in
// drawing order.
//
//   page<TAB>NAME                       first line: the current page ("" when none)
//   <indent>NAME<TAB>CLASS<TAB>X<TAB>Y<TAB>W<TAB>H<TAB>ALPHA<TAB>SHOWN[<TAB>TEXT[<TAB>FLAGS[<TAB>INK{<TAB>LINE}]]]
//
// The indent is two spaces per level below the root. NAME is the widget's name, CLASS its C++
// class. X, Y, W, H are the box around the widget's bounds after every transform down from
// its root and the screen's fit, in window pixels (rounded); an item of a scrolled list only
// partly inside the part it draws its items in is drawn squeezed into it (ScrollView::squeezeOf),
// and its widgets' boxes are the squeezed ones; in a list that clips (clip="1") items are drawn
// whole and cut by that part's edges, and listed whole. ALPHA is the opacity the widget
// is drawn with (its own times its ancestors', three decimals). SHOWN is 1 when the widget
// and its ancestors are visible; a widget that is not shown gets its line, its children none.
// A text widget adds the text it shows. FLAGS, blank-separated (with an empty TEXT before it
// when the widget shows none): "disabled" for a button that ignores presses, "active" for a
// button shown in its "active" state (the chosen tab of a row of tabs),
// "no_picture:PATH" for an image or button that should show the picture of that file and has
// none (missing or unreadable), "turned" for a widget drawn turned by any angle but a half or a
// whole turn, by its own rotation or an ancestor's (its box, and a text's INK, are then the
// upright boxes around it), "caption:X,Y,W,H" for a shown widget that draws a text of its own
// (DrawnCaption, an element picture's name: the box it may cover, in window pixels), "list"
// for a scrolled list (a ScrollView, whose items it shows only inside its box), with
// "cut:X,Y,W,H", the part of it it draws its items in (all of it, but a strip at its foot while it
// shows its arrow), and "scroll_arrow:X,Y,W,H" for a scrolled list that drew its arrow hinting at
// more below (where, in window pixels: in that strip). A text widget that has drawn its text adds INK, the box its drawn
// lines cover ("X,Y,W,H" in window pixels, each line from its first to its last character, a
// line height tall), and each drawn LINE (the text as wrapped), after FLAGS (an empty one when
// it has none). Tabs, line breaks and other control characters in
// names and texts become spaces, and a name's spaces become "_", so that a line always splits
// into its fields and its indent stays the depth.
//
// A widget that draws pictures kept outside the tree (by the screen that owns them) lists
// them through DrawnWidgetSource: they appear as its children.
//
// Logic only: no GL context is needed. Main thread only (it reads live widgets).
#include <string>
#include <vector>

#include "gui/WidgetTransform.h"

class ScreenScale;
class Widget;

class DrawnWidgetSource {
public:
    virtual ~DrawnWidgetSource() = default;
    // The widgets it draws that are not its children, in drawing order, and the widget in
    // whose coordinates they are drawn (null: the source's own).
    virtual void listDrawnWidgets(std::vector<Widget*>& out, Widget*& space) = 0;
};

// The header line and the lines of each root's tree (null roots are left out).
std::string dumpWidgetTree(const std::string& page, Widget* const* roots, int rootCount, const ScreenScale& screen);

// The lines of one tree; depth is the indent of the root's line, outer the transform placing
// the root's own global space on the screen (identity for a root of the screen).
void appendWidgetLines(std::string& out, Widget* widget, int depth, float parentAlpha, const WidgetMatrix& outer,
                       const ScreenScale& screen);

// The widget's C++ class name, without namespaces' decoration ("Label", "im::Thing").
std::string widgetClassName(const Widget& widget);
