/*
 * Chooses between two states of a feature's message box by comparing the count of opened elements
 * with a threshold from the configuration. The feature name drives it: a table turns it into the
 * description and threshold keys, and later it picks the child to reveal. The work happens in
 * prepare, after the base class has prepared, because it searches the box's own children.
 */
#include "game/MessageBoxFrameProgress.h"

#include "app/Application.h"
#include "app/Config.h"
#include "game/GameFlow.h"
#include "game/GameModule.h"
#include "gui/Label.h"
#include "gui/ProgressBar.h"

const char* const MessageBoxFrameProgress::kLayoutFile = "message_box/message_box_unlock_frame_progress.xml";

namespace {

struct Feature {
    const char* name;
    const char* descriptionKey;
    const char* thresholdKey;
};

// The threshold keys do not follow from the feature names ("gray" reads
// "steam_show_final_enable_after"), so each pairing is spelled out.
const Feature kFeatures[] = {
    {"gray", "STEAM_GRAY_DESC", "steam_show_final_enable_after"},
    {"dotted", "STEAM_DOTTED_DESC", "steam_dotted_enable_after"},
    {"disable_repetitions", "STEAM_NO_REPEAT_DESC", "steam_disable_repetition_enable_after"},
};

}  // namespace

MessageBoxFrameProgress::MessageBoxFrameProgress(const std::string& featureName)
    : JMessageBox(kLayoutFile), featureName_(featureName) {}

bool MessageBoxFrameProgress::featureKeys(const std::string& feature, std::string& descriptionKey,
                                          std::string& thresholdKey) {
    for (const Feature& entry : kFeatures) {
        if (feature == entry.name) {
            descriptionKey = entry.descriptionKey;
            thresholdKey = entry.thresholdKey;
            return true;
        }
    }
    descriptionKey.clear();
    thresholdKey.clear();
    return false;
}

void MessageBoxFrameProgress::prepare() {
    JMessageBox::prepare();
    Label* message = Widget::findLabel(this, "msg", true);

    Application* app = Application::instance();
    GameModule* game = app ? GameModule::find(*app) : nullptr;
    const float opened =
        game ? static_cast<float>(game->getGameFlow().countElementsOverGames(std::string(), true).first) : 0.0f;

    std::string descriptionKey, thresholdKey;
    uint32_t threshold = 0;
    // The lookup comes first so that the description key is filled even without an application. An
    // unknown feature or a missing configuration leaves the threshold at 0.
    if (featureKeys(featureName_, descriptionKey, thresholdKey) && app && app->getConfig())
        threshold = app->getConfig()->getUInt(thresholdKey);

    if (message) {
        // the text wraps in its box (two lines: the Russian gray frames' text is wider than
        // the box, and drawn on one line it ran out of the box, cut at the readable size)
        message->setNoFormat(false);
        message->setText(true, descriptionKey);
    }

    Widget* container = nullptr;
    progressBar_ = nullptr;
    // A threshold of 0 ends here, so the division below cannot divide by zero. With 20 opened of
    // 50 the bar gets 0.4 and the label "20/50"; at 50 the finished state shows.
    if (static_cast<float>(threshold) <= opened) {
        container = findChild("finish", true);
    } else {
        container = findChild("in_progress", true);
        if (container) progressBar_ = dynamic_cast<ProgressBar*>(container->findChild("pentagram_progress", true));
        if (progressBar_) progressBar_->setValue(opened / static_cast<float>(threshold));
        if (Label* label = Widget::findLabel(this, "pr_label", true)) {
            label->setNoFormat(false);
            label->setText(false, std::to_string(static_cast<uint32_t>(opened)) + "/" + std::to_string(threshold));
        }
    }
    if (container) {
        // Widgets are only turned on here; the container not chosen keeps the visibility it
        // already had.
        container->setVisible(true);
        if (Widget* own = container->findChild(featureName_, true)) own->setVisible(true);
    }
}

void MessageBoxFrameProgress::unload() {
    // The bar is one of the box's own widgets, so the pointer is dropped before the base class
    // unloads them.
    progressBar_ = nullptr;
    JMessageBox::unload();
}
