/*
 * Builds a page of element pictures in different states: one row made in code from hand-filled
 * records, another from a layout file. Setup first installs its own device, then provides the
 * configuration, font and image lists, and only after that creates the images and prepares the
 * page. The page object holds the records behind the images, so teardown removes the widgets first
 * and then puts the former device back.
 */
#include "ElementsPage.h"

#include "HarnessScreen.h"
#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "graphics/ofGraphics.h"
#include "app/MessageLists.h"
#include "gui/FontManager.h"
#include "gui/Widget.h"
#include "playfield/ElementImage.h"
#include "playfield/ElementImagesManager2.h"
#include "playfield/ElementWidget.h"
#include "playfield/PlayfieldModule.h"

namespace {

// A title that draws the substrate layer.
class SubstrateTitleDevice : public Device {
public:
    std::string getGameID() override { return "TesselHalvern"; }
};

}  // namespace

ElementsPage::ElementsPage() : LayoutFilePage("elements", "", true) {}

ElementsPage::~ElementsPage() {
    if (page_) {
        page_->deactivate();
        page_->unload();
    }
    // Reset here because the inherited page_ would otherwise outlive this class's own members,
    // including the records that the images were built from.
    page_.reset();
    // The former device returns only if this page's device is still the current one, so a device
    // installed later is not displaced.
    if (device_ && Device::instance() == device_.get()) Device::setInstance(previousDevice_);
}

void ElementsPage::setup() {
    previousDevice_ = Device::instance();
    device_.reset(new SubstrateTitleDevice());
    Device::setInstance(device_.get());
    LayoutFilePage::setup();
    Application* app = Application::instance();
    // A configuration that exists is kept; one is created only when missing, because the settings
    // below are written into it.
    if (!app->getConfig()) app->setConfig(std::unique_ptr<Config>(new Config()));
    // both frame markings on for as long as the page runs
    app->getConfig()->setUInt("initgame_params_final", 0xFFFFFFFFu);
    app->getConfig()->setUInt("initgame_params_nonpaired", 0xFFFFFFFFu);
    // the element name font; the demo's font list has none, so the page makes its own
    if (!app->getFontManager()) app->setFontManager(std::unique_ptr<FontManager>(new FontManager()));
    app->getFontManager()->createFont("element", app->resourcePath("fonts/DejaVuSans-Bold.ttf"), 14, 17, nullptr);
    PlayfieldModule::of(*app).loadGroupImages();
    PlayfieldModule::of(*app).loadElementImages();

    // Each record is allocated on its own, so the returned pointer stays valid when records_
    // grows. Pairing starts as true, so that the plain record differs from the others only in the
    // field each of them changes.
    auto record = [this](const char* name, const char* group) {
        records_.emplace_back(new Game::ElementInfo());
        Game::ElementInfo* info = records_.back().get();
        info->name = name;
        info->group = group;
        info->hasPair = true;
        return info;
    };
    Game::ElementInfo* solid = record("fire", "basics");
    Game::ElementInfo* noPair = record("steam", "weather");
    noPair->hasPair = false;
    Game::ElementInfo* final = record("lava", "land");
    final->isFinal = true;
    Game::ElementInfo* ghost = record("snow", "weather");
    ghost->ghostTime = 4000000000LL;
    Game::ElementInfo* quest = record("treasure", "trail");
    quest->quest = true;

    std::vector<ElementImage*> row = {new ElementImage(solid),         new ElementImage(noPair),
                                      new ElementImage(final),         new ElementImage(ghost),
                                      new ElementImage("water", ""),   new ElementImage("earth", ""),
                                      new ElementImage("air", ""),     new ElementImage(quest)};
    // These indices follow the order of the list above: 4 is water, 5 earth and 6 air. An image
    // inserted earlier would shift them.
    row[4]->setFrameKind(kFrameDublicate);
    row[5]->setFrameKind(kFrameTransparency);
    row[6]->setSelected(true);
    for (size_t i = 0; i < row.size(); ++i) {
        row[i]->refresh();
        // Images stand kStep apart: fire at kLeft, steam at kLeft + kStep, and treasure, at index
        // 7, at kLeft + 7 * kStep.
        row[i]->setPosition(static_cast<float>(kLeft + kStep * static_cast<int>(i)), static_cast<float>(kTop));
        row[i]->setOwned(true);
        page_->addChild(row[i], 0, true);
    }
    // the second row comes from a layout: element widgets with their frame words, a hidden
    // name and a message list that hands over the element to show
    Widget* layoutRow = new Widget("layout_row");
    layoutRow->setOwned(true);
    layoutRow->setXmlFile(kLayoutFile);
    page_->addChild(layoutRow, 0, true);
    // Queued before prepare, so that the name is already waiting when the layout's widgets are
    // prepared.
    app->getMessageLists().add(kQueueKey, "steam");

    page_->setFrame(ofRectangle(0, 0, 1024, 768));
    page_->prepare();
    // The cast gives null if no element widget of that name is found, and then only the ready line
    // is logged.
    if (const ElementWidget* queued = dynamic_cast<ElementWidget*>(page_->findChild("queued", true)))
        logLine("queued element " + queued->getElementName());
    logLine("elements page ready");
}

void ElementsPage::beginDrawing() {
    ofFill();
    ofEnableAlphaBlending();
}
