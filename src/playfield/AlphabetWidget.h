#pragma once
// The alphabet index: element pictures grouped under their first letter, in the alphabet order
// of the current language, inside a scroll view. It serves the search panel of the landscape
// play page (whose play widget handles the touches on its pictures and asks it which picture a
// dragged element overlaps most) and the portrait alphabet page (a tap selects the element for
// the portrait play page).
//
// "AlphabetWidget" (a ScrollView), XML attributes besides those of the scroll view:
//   header_class="Class"        factory class of the group headers (plain Widget when empty,
//                               unknown or not a widget)
//   header_xml="file.xml"       layout of one header, relative to the file that names it
//   header_label="name"         the Label of a header (the header itself or a direct child)
//                               that shows the group's first letters
//   index_label_xml="file.xml"  layout of the Label made inside an index button without one
//   sound="..."                 (any value) index buttons click with "select_alphabetical_tab"
//   <Command cmd="name" handler="handler"/>   sent with the element's name when an element
//                               is tapped (released strictly inside its picture)
//
// A build takes the element map (a provider's, else the current game's opened elements, else
// the visible main list of opened elements), translates each name, passes it through the
// language's letter substitution and groups it by the lower-cased first character of the
// result (one group without headers when the alphabet is not in lexical order). Groups and the
// names inside them follow the alphabet comparison; names that tie under it are all kept,
// ordered by the byte order of their keys. Each group gets a header showing its first letters
// ("Ё, Е") and, in lexical order, the index button named by its number shows its letter (the
// group key when the first letters differ); the last button of a strip with too few buttons
// stands for the rest and gets ".." once. Pictures fill lines ("AlphabetLine") as wide as the
// index; an element wider than the index gets a line of its own.
//
// Events posted: "e_alphabet_rebuild" (sender: the index, no data) after every rebuild.
// Main thread only; the pictures belong to their lines and the lines and headers to the
// content, so clearing the content deletes them.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/Game.h"
#include "gui/JButton.h"
#include "gui/Layout.h"
#include "gui/ScrollView.h"
#include "playfield/BaseElementImage.h"

class AlphabetLine;

class AlphabetWidget : public ScrollView, public ElementImageDelegate, public JButtonDelegate {
public:
    static const char* const kRebuildEvent;  // "e_alphabet_rebuild"
    static const char* const kIndexSound;    // "select_alphabetical_tab"

    using ElementMap = std::map<std::string, Game::ElementInfo*>;
    using ElementProvider = std::function<ElementMap()>;

    AlphabetWidget();
    ~AlphabetWidget() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    // Builds the index, then prepares the scroll view.
    void prepare() override;
    void unload() override;
    // Removing the items also forgets the pictures.
    void removeAllItems() override;
    // A press on a picture whose element delegate took it: the first move decides between
    // scrolling the index (mostly vertical) and dragging the element out of it (the picture
    // then gets every move and the release).
    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;

    // Empties the content (deleting the owned headers, lines and pictures) and the pictures.
    void clearContent();
    // Empties and builds the index again, fits the view and posts "e_alphabet_rebuild".
    void rebuild();
    // Sends the configured command with the element's name (nothing without a command name).
    virtual void runCommand(const std::string& element);
    virtual void buildIndex();
    virtual ElementMap getElementMap();

    // A picture chosen uniformly among the pictures (the project's generator); null for none.
    BaseElementImage* randomElement();
    // The shown picture whose rectangle shares the largest area with the widget's (both in the
    // content's space); ties keep the earlier picture and rectangles that only touch share
    // nothing. ratio: that area as a share of the picture's own area. Null when none overlaps.
    BaseElementImage* findMostOverlapped(Widget* widget, float* ratio = nullptr);

    void setElementProvider(ElementProvider provider) { elementProvider_ = std::move(provider); }
    void setElementDelegate(ElementImageDelegate* delegate) { elementDelegate_ = delegate; }
    ElementImageDelegate* getElementDelegate() const { return elementDelegate_; }
    void setIndex(Widget* index) { index_ = index; }
    Widget* getIndex() const { return index_; }
    const std::vector<BaseElementImage*>& getPictures() const { return pictures_; }
    const std::string& getHeaderXml() const { return headerXml_; }
    const std::string& getCommandName() const { return commandName_; }
    const std::string& getIndexSound() const { return indexSound_; }

    // ElementImageDelegate: presses, moves and releases go on to the element delegate; a move
    // is corrected by how far the content scrolled since the press.
    void elementDown(BaseElementImage* picture, const ofPoint& point) override;
    void elementMoved(BaseElementImage* picture, const ofPoint& point) override;
    void elementUp(BaseElementImage* picture, const ofPoint& point) override;

    // JButtonDelegate: an index button scrolls to the header of its number.
    void buttonClicked(JButton* button) override;

    // The current language's alphabet is in lexical order (true without a localisation).
    static bool lexicalOrder();

private:
    friend class AlphabetLine;

    // False without lexical order (no headers at all).
    bool addHeader(const std::string& letters);
    void setIndexLabel(int number, const std::string& text);
    void onIndexButton(JButton* button);

    std::string headerClass_;
    std::string headerXml_;
    std::string headerLabel_;
    std::string indexLabelXml_;
    std::string indexSound_;
    std::string commandName_;
    std::string commandHandler_;
    Widget* index_ = nullptr;                // not owned
    std::vector<BaseElementImage*> pictures_;  // owned by their lines
    ElementImageDelegate* elementDelegate_ = nullptr;
    ElementProvider elementProvider_;
    float pressContentY_ = 0;
    // the touch on a picture that the element delegate took
    enum class PictureTouch { None, Undecided, Drag };
    PictureTouch pictureTouch_ = PictureTouch::None;
    ofPoint pressPoint_{0, 0, 0};
};

// One row of element pictures of an alphabet index.
class AlphabetLine : public Widget {
public:
    AlphabetLine() = default;
    explicit AlphabetLine(AlphabetWidget* owner) : owner_(owner) {}

    // Adds a picture of the element when it still fits the owner's width; false otherwise.
    bool tryAddElement(Game::ElementInfo* record, std::vector<BaseElementImage*>& pictures);
    // Places the children left to right from 0, 0 and sizes the line around them.
    void layoutRow();
    bool fitToChildren(bool visibleOnly) override;

private:
    AlphabetWidget* owner_ = nullptr;
};

// "LayoutAlphabetView": the search panel of the landscape play page. Its child "search" (an
// AlphabetWidget) hands the touches on its pictures to the page's play widget "game", and its
// index strip "index" (buttons "1", "2", ...) scrolls to the groups; without lexical order the
// strip hides.
class LayoutAlphabetView : public Widget {
public:
    void prepare() override;
};

// "LayoutAlphabetViewPortrait": the portrait alphabet page. "selectElement" (element name)
// asks the play page to select that element ("SELECT_ELEMENT") and goes back to it.
class LayoutAlphabetViewPortrait : public Layout {
public:
    static const char* const kSelectList;  // "SELECT_ELEMENT"

    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
};
