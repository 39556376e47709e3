/*
 * Plays a looping list of credit widgets inside one child of the page. prepare reads the list
 * once, puts its first entry on the stage and fills in the product id, the feedback button and the
 * banners. update waits until the current entry is done, then swaps in the next one, while unload
 * takes the current one off the stage but keeps the list. credits_ and current_ are the shared
 * state: the page owns the widgets, and the stage holds just the one at current_.
 */
#include "screens/LayoutCredits.h"

#include <tinyxml.h>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "app/Networking.h"
#include "gui/Label.h"
#include "gui/WidgetXmlSymbolResolver.h"
#include "ofLog.h"
#include "ofxHttpUtils.h"
#include "playfield/ElementImagesManager2.h"
#include "playfield/PlayfieldModule.h"
#include "utils/ConditionExpression.h"
#include "utils/ResourceAccess.h"
#include "utils/ResourcePath.h"
#include "utils/XmlUtils.h"

namespace {

// Without a device object the path is read straight from disk.
bool readCreditsText(const std::string& path, std::string& out) {
    Device* device = Device::instance();
    return device ? device->readResourceFile(path, out) : resource_access::readFileFromDisk(path, out);
}

}  // namespace

LayoutCredits::LayoutCredits() : productId_(makeProductId()) {}

// The member list is emptied before the deletions, so getCurrent answers null to anything that
// asks while the credits go.
LayoutCredits::~LayoutCredits() {
    const std::vector<Credits::Base*> credits = credits_;
    credits_.clear();
    for (Credits::Base* credit : credits) delete credit;  // leaves the stage first
}

std::string LayoutCredits::makeProductId() {
    Device* device = Device::instance();
    // Without a device the fields stay empty and the five separators remain, as many as the full
    // form below has: version//title/platform/store/digest.
    if (!device) return "/////";
    return device->getVersion() + "//" + device->getTitleCode() + "/" + device->getPlatform() + "/" +
           device->getStore() + "/" + device->getDeviceIdDigest();
}

// The caller owns the widgets returned. Credits come in file order, and one that is incomplete or
// whose condition fails is skipped without ending the read.
std::vector<Credits::Base*> LayoutCredits::readCredits(const std::string& file, ElementImagesManager2* manager) {
    std::vector<Credits::Base*> list;
    std::string text;
    if (!readCreditsText(file, text)) return list;
    TiXmlDocument document;
    if (!parseXmlText(text, &document)) {
        ofLog(OF_ERROR, "credits: the file does not parse: %s", file.c_str());
        return list;
    }
    TiXmlElement* root = document.FirstChildElement("Credits");
    if (!root) return list;
    for (TiXmlElement* credit = root->FirstChildElement("Credit"); credit;
         credit = credit->NextSiblingElement("Credit")) {
        const std::string condition = getXmlAttribute(credit, "create_if", "");
        if (!condition.empty()) {
            WidgetXmlSymbolResolver resolver(this);
            if (!evaluateCondition(condition, &resolver)) continue;
        }
        const std::string xml = getXmlAttribute(credit, "xml", "");
        const std::string title = getXmlAttribute(credit, "title", "");
        const std::string e1 = getXmlAttribute(credit, "e1", "");
        const std::string e2 = getXmlAttribute(credit, "e2", "");
        std::vector<std::string> names;
        for (TiXmlElement* name = credit->FirstChildElement("Name"); name; name = name->NextSiblingElement("Name"))
            names.push_back(getXmlAttribute(name, "value", ""));
        // A Name without a value still counts here, as an empty text; a credit with no Name
        // element at all is dropped.
        if (xml.empty() || title.empty() || e1.empty() || e2.empty() || names.empty()) continue;
        // the stage file lies below the aspect folder
        std::string stageFile;
        if (!normalizeResourcePath(xml, stageFile)) {
            ofLog(OF_ERROR, "credits: a stage file leaves the resource folder: %s", xml.c_str());
            continue;
        }
        // Two entries per credit, so even indexes hold reactions and odd ones stages: three usable
        // credits give six widgets, 0 to 5.
        list.push_back(new Credits::Reaction(manager, e1, e2));
        list.push_back(new Credits::Stage(stageFile, title, names));
    }
    return list;
}

// The credit gets its parent and its size before prepare, so that it can lay itself out for the
// stage it will play on.
void LayoutCredits::placeCredit(Widget* stage, Credits::Base* credit) {
    stage->addChild(credit, 0, true);
    credit->setFrame(stage->getBounds());
    credit->prepare();
}

void LayoutCredits::prepare() {
    const Watch self = watch();
    Layout::prepare();
    if (!self) return;
    Application* app = Application::instance();
    PlayfieldModule* module = app ? PlayfieldModule::find(*app) : nullptr;
    ElementImagesManager2* pictures = module ? module->getElementImagesManager() : nullptr;

    // An empty map means nothing was read yet; a file that yields no elements is therefore tried
    // again at the next prepare.
    if (creditElements_.empty() && app) {
        LogicElementCatalog catalog;
        readElements(app->aspectPath("credits/elements.xml"), catalog);
        creditElements_ = catalog.elements;
        creditRecords_ = makeElementRecordTable(creditElements_);
        if (module) module->loadElementImages();
    }

    Widget* stage = findChild("stage", false);
    // a page prepared again without an unload between takes its credit back first
    if (Credits::Base* previous = getCurrent()) {
        if (previous->getParent()) {
            previous->unload();
            if (!self) return;
            previous->detachFromParent();
        }
    }
    if (credits_.empty() && app) credits_ = readCredits(app->resourcePath("credits/credits.xml"), pictures);

    // Each prepare starts the loop from the first credit, even when the list is kept from an
    // earlier visit.
    current_ = 0;
    if (stage && !credits_.empty()) placeCredit(stage, credits_[current_]);
    if (!self) return;

    feedbackButton_ = dynamic_cast<JButton*>(findChild("feedback_please", true));
    if (feedbackButton_) feedbackButton_->setDelegate(this);
    if (Label* productId = Widget::findLabel(this, "product_id", true)) productId->setText(false, productId_);
    // Without a configuration the banners are hidden.
    if (Widget* banners = findChild("game_banners", false)) {
        Config* config = app ? app->getConfig() : nullptr;
        banners->setVisible(config && config->getUInt("social_net_show_tessel_universe") != 0);
    }
}

void LayoutCredits::update(double& elapsed) {
    const Watch self = watch();
    Layout::update(elapsed);
    if (!self) return;
    Widget* stage = findChild("stage", false);
    Credits::Base* finished = getCurrent();
    if (!stage || !finished || !finished->isDone()) return;
    finished->detachFromParent();
    // Wraps at the end: with four widgets, index 3 leads to (3 + 1) % 4 = 0. The size cannot be 0
    // here, since finished came from the list.
    current_ = (current_ + 1) % credits_.size();
    Credits::Base* next = credits_[current_];
    placeCredit(stage, next);
    if (!self) return;
    // In a list of one, next is the same widget and has just been prepared again; unloading it
    // would undo that.
    if (next != finished) finished->unload();
    next->activate();
    if (!self) return;
    // Layout::update ran before this credit joined the stage, so it gets its share of the frame's
    // time here.
    next->update(elapsed);
}

// The credit leaves the stage before Layout::unload runs, so the layout does not reach it a second
// time; it stays in credits_ for the next visit.
void LayoutCredits::unload() {
    const Watch self = watch();
    if (Credits::Base* credit = getCurrent()) {
        credit->unload();
        if (!self) return;
        credit->detachFromParent();
    }
    Layout::unload();
}

void LayoutCredits::buttonClicked(JButton* button) {
    if (!button || button->getName() != "feedback_please") return;
    Application* app = Application::instance();
    Config* config = app ? app->getConfig() : nullptr;
    Device* device = Device::instance();
    if (!config || !device) return;
    const std::string address = config->getString("support_url");
    if (address.empty()) return;
    // the address comes from the configuration, which the server may set: a web address only,
    // never a mail with the server's text
    if (!ofxHttpUtils::isWebAddress(address)) {
        ofLog(OF_WARNING, "credits: the support address is no web address; not opened");
        return;
    }
    // The query is joined with a plain "?", so the configured address has to come without a query
    // of its own.
    device->openURL(address + "?" + Networking::commonQuery());
}
