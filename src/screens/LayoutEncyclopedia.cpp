/*
 * Shows the elements the player has opened: an index to pick from, a pane with the picked
 * element's header and quotes, and a box to share it. prepare feeds the index and picks a random
 * element at first; elementUp replaces that choice, and both end in showElementInfo, which
 * rebuilds the pane. Sharing runs from buttonClicked through openShareBox and dialogShown to
 * dialogClosed, which calls shareElement for each network switched on. All of them ask
 * getSelection for the element, held either as a picture of the page's own or as a reference to
 * one in the index.
 */
#include "screens/LayoutEncyclopedia.h"

#include <cmath>
#include <memory>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "app/Localization.h"
#include "app/SocialHandler.h"
#include "core/Command.h"
#include "core/CommandHandler.h"
#include "game/GameFlow.h"
#include "game/GameModule.h"
#include "game/LogicEpisode.h"
#include "gui/JMessageBox.h"
#include "gui/Label.h"
#include "gui/ScrollView.h"
#include "online/SocialManager.h"
#include "playfield/AlphabetWidget.h"
#include "playfield/ElementImage.h"
#include "playfield/GroupImage.h"
#include "playfield/PaneControllerWidget.h"
#include "utils/Quotes.h"
#include "utils/SafeFormat.h"

const char* const LayoutEncyclopedia::kShareBoxLayout = "message_box/message_box_share_artifact.xml";
const char* const LayoutEncyclopedia::kHeaderLayout = "/encyclopedia/encyclopedia_header.xml";
const char* const LayoutEncyclopedia::kQuoteLayout = "/encyclopedia/encyclopedia_quote.xml";

// Pairs each switch of the share box with the network name that SocialManager and the handler
// factory are given. Clicking, opening, showing and closing all walk this table, so a new network
// needs its row here and a button of that name in the box.
const LayoutEncyclopedia::Toggle LayoutEncyclopedia::kToggles[4] = {
    {"facebook_button", "facebook"},
    {"twitter_button", "twitter"},
    {"googleplus_button", "googleplus"},
    {"winshare_button", "ms_share"},
};

namespace {

// Reads as false without an application or a configuration, so a restriction that cannot be read
// does not apply.
bool encyclopediaSetting(const char* key) {
    Application* app = Application::instance();
    Config* config = app ? app->getConfig() : nullptr;
    return config && config->getBool(key);
}

// A missing widget is skipped, and one that is no button gets its visibility only. The delegate is
// set on hidden buttons too.
void encyclopediaShow(Widget* widget, bool shown, JButtonDelegate* delegate) {
    if (!widget) return;
    widget->setVisible(shown);
    if (auto* button = dynamic_cast<JButton*>(widget)) button->setDelegate(delegate);
}

// A button of the header, else of the page.
Widget* encyclopediaButton(Widget* header, Widget* page, const char* name) {
    // The header has to be asked by itself: some buttons are wired before it is added to the page,
    // when a search from the page would not reach them.
    Widget* found = header ? header->findChild(name, true) : nullptr;
    return found ? found : page->findChild(name, true);
}

void encyclopediaPlay(const char* handler) { CommandHandler::dispatch(Command("play", {}, handler)); }

}  // namespace

// The box's layout is loaded at once because openShareBox looks up its switches before the box has
// been prepared.
LayoutEncyclopedia::LayoutEncyclopedia() : shareBox_(new JMessageBox(kShareBoxLayout)) { shareBox_->loadPendingXml(); }

LayoutEncyclopedia::~LayoutEncyclopedia() {
    clearSelection();
    if (shareBox_) Widget::destroy(shareBox_);
    shareBox_ = nullptr;
}

// At most one of the two is set: the page's own picture lasts until a picture of the index is
// picked.
BaseElementImage* LayoutEncyclopedia::getSelection() const {
    if (ownedSelection_) return ownedSelection_;
    return selection_.get();
}

// Only the page's own picture is destroyed. The name goes too, so the next prepare picks a new
// random element.
void LayoutEncyclopedia::clearSelection() {
    if (ownedSelection_) Widget::destroy(ownedSelection_);
    ownedSelection_ = nullptr;
    selection_ = Ref<BaseElementImage>();
    selectionName_.clear();
}

// The search panel sits either inside the pane "container" or is a pane itself. Where "container"
// exists but lacks the panel, the answer is null; the second place is not tried.
AlphabetWidget* LayoutEncyclopedia::findIndex() {
    auto* left = dynamic_cast<PaneControllerWidget*>(findChild("left", true));
    if (!left) return nullptr;
    Widget* panel = nullptr;
    if (Widget* container = left->getPane("container"))
        panel = container->findChild("search_panel", false);
    else
        panel = left->getPane("search_panel");
    auto* view = dynamic_cast<LayoutAlphabetView*>(panel);
    return view ? dynamic_cast<AlphabetWidget*>(view->findChild("search", false)) : nullptr;
}

void LayoutEncyclopedia::prepare() {
    const Watch self = watch();
    Layout::prepare();
    if (!self) return;
    AlphabetWidget* index = findIndex();
    if (!index) return;
    index->setElementDelegate(this);
    // Provider and rebuild are needed once per index widget; a page prepared again with the same
    // index skips both.
    if (providerOf_.get() != index) {
        // the index may have been built from another list before: build it from ours now
        index->setElementProvider(&LayoutEncyclopedia::listOpenedElements);
        providerOf_ = index;
        index->rebuild();
        if (!self) return;
    }
    // A name is left only if the page is prepared again without an unload between, as
    // clearSelection empties it. The info pane is then left as it stands.
    if (!selectionName_.empty()) {
        // The page's own picture is not part of the index, so a rebuild of the index cannot take
        // it away.
        if (ownedSelection_) return;
        // the index made its pictures anew: find the selected element again, or forget it
        selection_ = Ref<BaseElementImage>();
        for (BaseElementImage* picture : index->getPictures()) {
            if (!picture || picture->getElementName() != selectionName_) continue;
            selection_ = picture;
            picture->setSelected(true);
            return;
        }
        selectionName_.clear();
    }
    BaseElementImage* random = index->randomElement();
    // With nothing opened yet there is no element to show: the selection stays empty and the pane
    // untouched.
    if (!random || !random->getInfo()) return;
    // A separate picture is made from the same info, so no picture in the index is marked until
    // the player picks one.
    ownedSelection_ = new ElementImage(random->getInfo());
    selectionName_ = ownedSelection_->getElementName();
    showElementInfo(ownedSelection_->getInfo());
}

void LayoutEncyclopedia::unload() {
    const Watch self = watch();
    Layout::unload();
    if (!self) return;
    // the page's own picture goes with the visit; a picture of the index is only forgotten
    clearSelection();
}

// Joins the opened elements of the playable games, keyed by name. The infos still belong to their
// games; the map only points to them.
std::map<std::string, Game::ElementInfo*> LayoutEncyclopedia::listOpenedElements() {
    std::map<std::string, Game::ElementInfo*> out;
    GameFlow* flow = GameFlow::instance();
    if (!flow) return out;
    for (const std::string& name : flow->getPackageList().copyNames()) {
        Game* game = flow->getGame(name);
        if (!game) continue;
        LogicEpisode* episode = game->getEpisode();
        // A game locked by itself still counts when its episode is unlocked.
        if (!game->isUnlocked() && !(episode && episode->unlocked)) continue;
        // insert keeps an entry that is already there: an element opened in two games is listed
        // once, with the info of the game that comes first in the package list.
        for (const auto& entry : game->getOpenedElements()) out.insert(entry);
    }
    return out;
}

// Empties the pane, then adds the header and a row per quote, and prepares the view only once
// everything is in it. Without the view or an info nothing changes, so the old content stays.
void LayoutEncyclopedia::showElementInfo(Game::ElementInfo* info) {
    auto* view = dynamic_cast<ScrollView*>(findChild("element_info", true));
    if (!view || !info) return;
    const Watch self = watch();
    view->removeAllItems();
    const bool hidden = encyclopediaSetting("social_net_config_hidden");

    auto* header = new Widget();
    header->setName("header");
    header->setOwned(true);
    header->setXmlFile(kHeaderLayout);
    header->loadPendingXml();

    auto* group = new GroupImage(info->group, "group");

    group->setShowText(true);  // the group's name in the player's language
    group->setOwned(true);
    group->prepare();
    // A picture that finds no placeholder has no parent to take it, so it is deleted here; the
    // same goes for the element picture below.
    if (Widget* place = header->findChild("group_placeholder", true))
        place->addChild(group, 100, true);
    else
        delete group;
    auto* element = new ElementImage(info, "element");
    element->setOwned(true);
    if (Widget* place = header->findChild("element_placeholder", true))
        place->addChild(element, 0, true);
    else
        delete element;

    encyclopediaShow(encyclopediaButton(header, this, "wiki"), !encyclopediaSetting("options_kids_safe") && !hidden,
                     this);
    encyclopediaShow(encyclopediaButton(header, this, "facebook"), !hidden, this);
    view->addChild(header, 0, true);

    Application* app = Application::instance();
    if (app) {
        for (const QuoteRecord& record : Quotes::findRecords(app->getQuotes(), info->name)) {
            auto* quote = new Widget();
            quote->setName("quote");
            quote->setOwned(true);
            quote->setXmlFile(kQuoteLayout);
            quote->loadPendingXml();
            Label* text = Widget::findLabel(quote, "quote", true);
            Label* author = Widget::findLabel(quote, "author", true);
            // A quote layout that lacks either label is still added, just as its file describes
            // it.
            if (text && author) {
                text->setText(false, record.text);
                author->setText(false, record.author);
                // The order matters: the text takes its final height first, the author goes 5
                // units below it, and the row then closes around both. A text at y 10 with height
                // 40 puts the author at 10 + 40 + 5 = 55.
                text->fitToChildren(false);
                const ofRectangle box = text->getFrame();
                author->setPosition(author->getFrame().x, box.y + box.height + 5);
                author->fitToChildren(false);
                quote->fitToChildren(false);
            }
            view->addChild(quote, 100, true);
        }
    }

    Device* device = Device::instance();
    encyclopediaShow(encyclopediaButton(header, this, "win8"), device && device->hasSystemShareSupport() && !hidden,
                     this);
    encyclopediaShow(encyclopediaButton(header, this, "twitter"), device && device->hasTwitterSupport() && !hidden,
                     this);
    encyclopediaShow(encyclopediaButton(header, this, "googleplus"),
                     device && device->hasGooglePlusSupport() && !hidden, this);

    view->prepare();
    // Preparing the view may end the page; the watch tells, and neither the page nor its view may
    // be touched after that.
    if (!self) return;
    // Without this the new element would appear at the place where the previous one had been
    // scrolled to.
    if (Widget* content = view->getContent()) content->setPosition(0, 0);
    // ln(0.03) is about -3.507, so the speed is about 350.7. Only the axis the view scrolls along
    // gets it; the other keeps its velocity.
    const float speed = static_cast<float>(-100.0 * std::log(0.03));
    if (view->scrollsHorizontally())
        view->setVelocity(speed, view->getVelocityY());
    else
        view->setVelocity(view->getVelocityX(), speed);
}

// A point with a negative coordinate is ignored and leaves the selection as it was.
void LayoutEncyclopedia::elementUp(BaseElementImage* picture, const ofPoint& point) {
    if (!picture || point.x < 0 || point.y < 0) return;
    const Watch self = watch();
    // The old selection is unmarked before the new one is marked, so a second tap on the same
    // picture leaves it selected.
    if (ownedSelection_) {
        Widget::destroy(ownedSelection_);
        ownedSelection_ = nullptr;
    } else if (BaseElementImage* previous = selection_.get()) {
        previous->setSelected(false);
    }
    selection_ = picture;
    selectionName_ = picture->getElementName();
    picture->setSelected(true);
    showElementInfo(picture->getInfo());
    if (!self) return;
    // These dispatches use no member of the page, so the watch is not asked again between them.
    encyclopediaPlay("move_it_left");
    encyclopediaPlay("show_button_that_goes_left");
    encyclopediaPlay("hide_button_that_goes_back");
}

// Serves the header's buttons and the box's switches alike, told apart by name: "facebook" opens
// the share box, "facebook_button" flips the switch inside it.
void LayoutEncyclopedia::buttonClicked(JButton* button) {
    if (!button) return;
    const std::string name = button->getName();
    if (name == "wiki") {
        Application* app = Application::instance();
        BaseElementImage* selected = getSelection();
        if (app && selected) app->openWikipediaLink(selected->getElementName());
        return;
    }
    if (name == "facebook" || name == "twitter" || name == "win8" || name == "googleplus") {
        openShareBox({name});
        return;
    }
    for (const Toggle& toggle : kToggles) {
        if (name != toggle.button) continue;
        // Any state other than "ON" counts as off, so the first click on a switch without a state
        // turns it on.
        const bool on = button->getState() != "ON";
        button->setState(on ? "ON" : "OFF");
        if (Widget* mark = button->findChild("ON", false)) mark->setVisible(on);
        if (Widget* mark = button->findChild("OFF", false)) mark->setVisible(!on);
        return;
    }
}

// The same box is used for every share, so each opening sets all switches anew and no choice is
// carried over from the last time.
void LayoutEncyclopedia::openShareBox(const std::vector<std::string>& networks) {
    Application* app = Application::instance();
    if (!shareBox_ || !app) return;
    shareBox_->setVisible(true);
    shareBox_->setLayoutDirty(true);
    app->presentMessageBox(shareBox_, this, kShareBoxTag, "MESSAGEBOX_YES", "MESSAGEBOX_NO", std::string());
    for (const Toggle& toggle : kToggles) {
        auto* button = dynamic_cast<JButton*>(shareBox_->findChild(toggle.button, true));
        if (!button) continue;
        button->setDelegate(this);
        // On are the network whose button was clicked and those already connected: a click on
        // "twitter" with facebook connected gives two switches on. Only the first name of the list
        // is compared.
        const bool on = (!networks.empty() && networks.front() == toggle.network) ||
                        SocialManager::instance().isConnected(toggle.network);
        button->setState(on ? "ON" : "OFF");
    }
}

// Turns the box to its element form and puts in a new picture made from the selection's info; the
// selected picture itself stays where it is.
void LayoutEncyclopedia::dialogShown(Dialog* dialog, int) {
    BaseElementImage* selected = getSelection();
    if (!selected || !dialog) return;
    if (Widget* artifact = dialog->findChild("artifact", true)) artifact->setVisible(false);
    if (Widget* element = dialog->findChild("element", true)) element->setVisible(true);
    if (Widget* place = dialog->findChild("element_placeholder", true)) {
        auto* picture = new ElementImage(selected->getInfo(), "element_template");
        picture->setOwned(true);
        place->addChild(picture, 0, true);
    }
    if (Label* message = Widget::findLabel(dialog, "message", true)) message->setText(true, "MESSAGEBOX_SHARE_ELEMENT");
    // the switches got their states before the box was prepared: their marks follow now
    for (const Toggle& toggle : kToggles) {
        auto* button = dynamic_cast<JButton*>(dialog->findChild(toggle.button, true));
        if (!button) continue;
        const bool on = button->getState() == "ON";
        if (Widget* mark = button->findChild("ON", false)) mark->setVisible(on);
        if (Widget* mark = button->findChild("OFF", false)) mark->setVisible(!on);
    }
    Device* device = Device::instance();
    if (Widget* w = dialog->findChild("winshare_button", true)) w->setVisible(device && device->hasSystemShareSupport());
    if (Widget* w = dialog->findChild("twitter_button", true)) w->setVisible(device && device->hasTwitterSupport());
    if (Widget* w = dialog->findChild("googleplus_button", true))
        w->setVisible(device && device->hasGooglePlusSupport());
}

// Takes out what dialogShown put in, whatever the answer was, and only then looks at the result.
void LayoutEncyclopedia::dialogClosed(Dialog* dialog, int) {
    if (!getSelection() || !dialog) return;
    const Watch self = watch();
    if (Widget* artifact = dialog->findChild("artifact", true)) artifact->setVisible(false);
    if (Widget* element = dialog->findChild("element", true)) element->setVisible(true);
    // The box is used again, so a picture left here would be joined by a second one at the next
    // opening.
    if (Widget* place = dialog->findChild("element_placeholder", true)) place->removeAllChildren();
    if (Label* message = Widget::findLabel(dialog, "message", true)) message->setText(true, "MESSAGEBOX_SHARE_ARTIFACT");
    auto* box = dynamic_cast<JMessageBox*>(dialog);
    // Any other result ends here without sharing.
    if (!box || box->result != JMessageBox::ResultLeft) return;
    // The names are collected before the first share, so the loop below no longer depends on the
    // dialog or its buttons.
    std::vector<std::string> chosen;
    for (const Toggle& toggle : kToggles) {
        auto* button = dynamic_cast<JButton*>(dialog->findChild(toggle.button, true));
        if (button && button->getState() == "ON") chosen.emplace_back(toggle.network);
    }
    for (const std::string& network : chosen) {
        // A share may end the page or its selection. The watch is asked first because getSelection
        // reads members; the list is local and outlives the page.
        if (!self || !getSelection()) return;
        shareElement(network);
    }
}

// Builds one message for one network and queues it. The shown name is translated and freed of its
// pipe marks, while the picture's address is made from the untranslated element name.
void LayoutEncyclopedia::shareElement(const std::string& network) {
    BaseElementImage* selected = getSelection();
    if (!selected) return;
    const std::string elementName = selected->getElementName();
    Localization* localization = Localization::instance();
    const std::string key = getOr("MESSAGE_SHARE_ELEMENT", std::string("MESSAGE_SHARE_ELEMENT"));
    // Without a localization the key itself serves as the pattern, and the element's own name
    // stands in for its translation.
    const std::string pattern = localization ? localization->getString(key) : key;
    const std::string name = stripPipeMarks(localization ? localization->getString(elementName) : elementName);
    SocialAction action;
    action.network = network;
    action.message = safeFormat(pattern, {name});
    action.picture = makeElementImageUrl(elementName);
    action.link = makeSocialPostLink();
    action.action = "share";
    SocialHandler* handler = Device::createSocialHandler(network);
    // A network for which the device makes no handler is passed over silently; the others chosen
    // still get their turn.
    if (!handler) return;
    // The action is set before the handler is queued, so it is complete whenever the manager
    // starts it.
    handler->setAction(action, nullptr);
    SocialManager::instance().enqueue(handler);
}
