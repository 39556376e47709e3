/*
 * Prepares a demo game with a known number of new elements, loads the layout, and fills its
 * "pictures" pane with five group pictures made in code. The game must be current before the
 * pictures are made, because their badges show its new elements. After that, keys and clicks
 * change the pane in two different ways, directly on the controller or by a command, and the
 * controller's event comes back to onEvent, which logs the pane.
 */
#include "GroupsPage.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "HarnessScreen.h"
#include "app/Application.h"
#include "app/Config.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameRegistry.h"
#include "graphics/ofGraphics.h"
#include "title/TitleRegistry.h"
#include "core/Command.h"
#include "core/CommandHandler.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "playfield/GroupImage.h"
#include "playfield/PaneControllerWidget.h"
#include "game/GameModule.h"
#include "playfield/PlayfieldModule.h"

GroupsPage::GroupsPage() : LayoutFilePage("groups", "harness_groups.xml", true) {}

GroupsPage::~GroupsPage() {
    // Listening ends before the widgets are torn down, since onEvent looks the controller up in
    // page_.
    stopListening();
    if (page_) {
        page_->deactivate();
        page_->unload();
    }
    // The base destructor resets both as well, but only after this body; doing it here makes sure
    // the widgets and then the application are gone before the save folder is deleted.
    page_.reset();
    app_.reset();
    if (!saveFolder_.empty()) {
        // With an error code, remove_all reports a failure instead of throwing, which a destructor
        // must not do.
        std::error_code ignored;
        std::filesystem::remove_all(saveFolder_, ignored);
    }
}

PaneControllerWidget* GroupsPage::panes() {
    // Null before setup, and also when the layout has no "panes" widget or it is of another class,
    // so callers check the result.
    return page_ ? dynamic_cast<PaneControllerWidget*>(page_->findChild("panes", false)) : nullptr;
}

void GroupsPage::setup() {
    fitDesign(1024, 768, 1024, 768);
    // Made here rather than left to the base class, because the game set-up below needs it;
    // LayoutFilePage::setup then finds a current application and makes no second one.
    if (!Application::instance()) {
        app_ = makeHarnessApplication(true);
        Application::setInstance(app_.get());
    }
    Application* app = Application::instance();
    registerAllClasses();
    registerGameClasses();
    registerCommodityClasses();

    // the demo game (over the harness's device), its saves in a folder of its own
    char folder[] = "/tmp/qz_harness_groups_XXXXXX";
    // mkdtemp writes the unique name over the X's, so the template has to be a writable array. If
    // it fails, saveFolder_ stays empty and the destructor deletes nothing.
    if (mkdtemp(folder)) saveFolder_ = folder;
    app->setDocumentRoot(saveFolder_);
    app->setConfig(std::unique_ptr<Config>(new Config()));
    PlayfieldModule::of(*app).loadGroupImages();
    GameFlow& flow = GameModule::of(*app).getGameFlow();
    flow.init(app->resourcePath("tessel_zorvan.xml"));
    flow.setCurrentGame("main_game_1");
    if (Game* game = flow.getCurrentGame()) {
        const std::vector<std::pair<const char*, int>> news = {{"weather", 1}, {"land", 2}, {"energy", 5}};
        // One call for each new element: "energy" gets five, while "basics" and "trail" are not
        // listed and get none.
        for (const auto& entry : news)
            for (int i = 0; i < entry.second; ++i) game->addNew(entry.first);
    }

    LayoutFilePage::setup();
    EventDispatcher::instance().addListener("event_widget_did_change", this);
    PaneControllerWidget* controller = panes();
    Widget* pictures = controller ? controller->getPane("pictures") : nullptr;
    if (!pictures) {
        logLine("groups page: no pane controller");
        return;
    }
    const char* groups[] = {"basics", "weather", "land", "energy", "trail"};
    for (int i = 0; i < 5; ++i) {
        GroupImage* picture = new GroupImage(groups[i], "");
        picture->setOwned(true);
        picture->setShowHalo(true);
        const float size = i == 4 ? kPictureSize * 0.9f : static_cast<float>(kPictureSize);
        // The left edges are 60, 250, 440, 630 and 820; the last picture is 108 wide instead of
        // 120 and ends at 928, inside the 1024 design.
        picture->setFrame(ofRectangle(static_cast<float>(kFirstX + i * kStep), static_cast<float>(kTop), size, size));
        pictures->addChild(picture, 0, true);
    }
}

void GroupsPage::beginDrawing() {
    ofFill();
    ofEnableAlphaBlending();
}

void GroupsPage::keyPressed(int key) {
    PaneControllerWidget* controller = panes();
    if (key != 'p' || !controller) return;
    // Any pane other than "pictures" leads back to "pictures", so the key works as a toggle.
    controller->switchTo(controller->getCurrentPane() == "pictures" ? "plain" : "pictures", "crossfade");
}

void GroupsPage::mousePressed(int x, int y, int button) {
    // This replaces the base handler, so a press sends the command and is not handed to the
    // widgets as a touch. The command finds its handler by the name "harness_panes", not through
    // panes().
    CommandHandler::dispatch(Command("change", {"plain"}, "harness_panes"));
}

bool GroupsPage::onEvent(Event* event) {
    PaneControllerWidget* controller = panes();
    // The listener is registered by event name alone, so the sender is compared to log only this
    // page's controller.
    if (controller && event->sender() == &controller->getController()) {
        if (const std::string* name = event->text()) logLine("pane " + *name);
    }
    return false;
}
