#pragma once
// The progress labels of the cloud save dialog: the dialog finds its children
// "current_progress" and "cloud_progress" as ICloudSyncProgressLabel and gives each the
// (main-game elements, quest elements) pair of the local and of the cloud save.
//
// QJCloudSyncProgressLabel (tag "CloudSyncProgressLabel") shows the pair in its descendant
// labels "main_game" and "quests": "<n> <elements> <what>", or for an unknown (negative) count
// the row's own words ("Main game: unknown"); the texts are translated when a localisation is
// loaded.
#include <utility>

#include "gui/Widget.h"

class ICloudSyncProgressLabel : public Widget {
public:
    ~ICloudSyncProgressLabel() override = default;
    // Each label decides its own preparation.
    void prepare() override = 0;
    virtual void setProgress(const std::pair<int, int>& counts) = 0;
};

class QJCloudSyncProgressLabel : public ICloudSyncProgressLabel {
public:
    // Only shows both counts: the widget's own preparation is not run for this label.
    void prepare() override;
    void setProgress(const std::pair<int, int>& counts) override;

    int getMainCount() const { return mainCount_; }
    int getQuestCount() const { return questCount_; }

    // The text shown for a count n with the key of what is counted, and the key of the text
    // shown when the count is not known (n negative).
    static std::string countText(int n, const std::string& key, const std::string& unknownKey);

private:
    void showCounts();

    int mainCount_ = 0;
    int questCount_ = 0;
};
