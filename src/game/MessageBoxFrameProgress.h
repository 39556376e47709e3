#pragma once
// The box that explains one of the play field's unlockable display features ("gray",
// "dotted", "disable_repetitions") and shows either its finished state (the container
// "finish") or the progress towards the number of opened elements that unlocks it (the
// container "in_progress" with the bar "pentagram_progress" and the text "pr_label").
//
// Layout: "message_box/message_box_unlock_frame_progress.xml"; inside each container a child
// named like the feature is shown as well. The box is its own dialog delegate (nothing to
// answer). The number of opened elements comes from the application's game flow.
#include <string>

#include "gui/DialogDelegate.h"
#include "gui/JMessageBox.h"

class ProgressBar;

class MessageBoxFrameProgress : public JMessageBox, public DialogDelegate {
public:
    static const char* const kLayoutFile;

    explicit MessageBoxFrameProgress(const std::string& featureName);

    void prepare() override;
    void unload() override;

    void dialogShown(Dialog*, int) override {}
    void dialogClosed(Dialog*, int) override {}

    const std::string& getFeatureName() const { return featureName_; }
    ProgressBar* getProgressBar() const { return progressBar_; }

    // The description key and the configuration key of the unlock threshold of a feature;
    // false (both empty) for a name outside the table.
    static bool featureKeys(const std::string& feature, std::string& descriptionKey, std::string& thresholdKey);

private:
    std::string featureName_;
    ProgressBar* progressBar_ = nullptr;  // not owned
};
