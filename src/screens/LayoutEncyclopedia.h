#pragma once
// The encyclopedia page ("LayoutEncyclopedia"): on the left (the pane controller "left") the
// alphabet index of every element the player has opened in any unlocked game; on the right
// ("element_info", a scroll view) the information page of one selected element: a header
// ("/encyclopedia/encyclopedia_header.xml": its group and element pictures in
// "group_placeholder" and "element_placeholder", the buttons "wiki", "facebook", "twitter",
// "googleplus" and "win8"), then its quotes ("/encyclopedia/encyclopedia_quote.xml" each, the
// labels "quote" and "author") in the quote table's order.
//
// Shown, the page keeps its selection, or picks a random element of the index; releasing a
// picture of the index selects it and plays the layout's animations "move_it_left",
// "show_button_that_goes_left" and "hide_button_that_goes_back". "wiki" opens the element's
// article (the localised link, through the application's allow-listed launcher); the share
// buttons open the share box ("message_box/message_box_share_artifact.xml"), whose YES shares
// the element on every network switched on ("facebook_button", "twitter_button",
// "googleplus_button", "winshare_button" for "ms_share"). With "social_net_config_hidden" on,
// every share button and "wiki" are hidden; with "options_kids_safe" on, "wiki" is.
//
// The selection is either a picture of the index (its pictures are made anew by every build
// of the index, so the page holds it through its liveness token and finds it again by element
// name after a build) or a picture the page made itself for the random first element, which
// it owns and deletes when the selection changes or the page is left. Main thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Lifetime.h"
#include "game/Game.h"
#include "gui/DialogDelegate.h"
#include "gui/JButton.h"
#include "gui/Layout.h"
#include "playfield/BaseElementImage.h"

class AlphabetWidget;
class JMessageBox;
class ElementImage;

class LayoutEncyclopedia : public Layout, public ElementImageDelegate, public JButtonDelegate, public DialogDelegate {
public:
    static const char* const kShareBoxLayout;  // "message_box/message_box_share_artifact.xml"
    static const char* const kHeaderLayout;    // "/encyclopedia/encyclopedia_header.xml"
    static const char* const kQuoteLayout;     // "/encyclopedia/encyclopedia_quote.xml"
    static constexpr int kShareBoxTag = 4;

    struct Toggle {
        const char* button;
        const char* network;
    };
    static const Toggle kToggles[4];

    LayoutEncyclopedia();
    ~LayoutEncyclopedia() override;

    void prepare() override;
    void unload() override;

    void elementDown(BaseElementImage*, const ofPoint&) override {}
    void elementMoved(BaseElementImage*, const ofPoint&) override {}
    void elementUp(BaseElementImage* picture, const ofPoint& point) override;
    void buttonClicked(JButton* button) override;
    void dialogShown(Dialog* dialog, int value) override;
    void dialogClosed(Dialog* dialog, int value) override;

    // Every opened element of the unlocked games, the first game's record for an element
    // opened in several (games in the order of the package list's names).
    static std::map<std::string, Game::ElementInfo*> listOpenedElements();
    void showElementInfo(Game::ElementInfo* info);
    void openShareBox(const std::vector<std::string>& networks);
    void shareElement(const std::string& network);

    // The selected picture (null when none), and whether the page made it itself.
    BaseElementImage* getSelection() const;
    bool ownsSelection() const { return ownedSelection_ != nullptr; }
    JMessageBox* getShareBox() const { return shareBox_; }
    AlphabetWidget* findIndex();

private:
    void clearSelection();

    Ref<BaseElementImage> selection_;       // a picture of the index
    ElementImage* ownedSelection_ = nullptr;  // the page's own picture (owned)
    std::string selectionName_;              // element name of either
    Ref<AlphabetWidget> providerOf_;         // the index that lists through this page
    JMessageBox* shareBox_ = nullptr;        // owned
};
