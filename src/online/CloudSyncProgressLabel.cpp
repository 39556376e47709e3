/*
 * Writes the main-game and quest counts of one save into two child labels. Both prepare and
 * setProgress end in showCounts, so the texts follow the stored counts whichever comes first;
 * until setProgress is called both counts are 0.
 */
#include "online/CloudSyncProgressLabel.h"

#include <string>

#include "app/Localization.h"
#include "gui/Label.h"

namespace {
// Without a localisation the key itself is the text.
std::string translated(const std::string& key) {
    Localization* localization = Localization::instance();
    return localization ? localization->getString(key) : key;
}
}  // namespace

// replaces the widget's preparation: nothing else is prepared here
void QJCloudSyncProgressLabel::prepare() { showCounts(); }

void QJCloudSyncProgressLabel::setProgress(const std::pair<int, int>& counts) {
    mainCount_ = counts.first;
    questCount_ = counts.second;
    showCounts();
}

std::string QJCloudSyncProgressLabel::countText(int n, const std::string& key, const std::string& unknownKey) {
    // a count not known is said in words ("Quests: unknown"), never a bare "?"
    if (n < 0) return translated(unknownKey);
    // Zero is a known count and takes this path; for 3 the text is "3", the plural form of
    // "ELEMENTS" for 3, then the translated key.
    return std::to_string(n) + " " + pluralLocalizedString(n, "ELEMENTS") + " " + translated(key);
}

void QJCloudSyncProgressLabel::showCounts() {
    const struct {
        const char* child;
        int count;
        const char* key;
        const char* unknownKey;
    } rows[] = {{"main_game", mainCount_, "MESSAGEBOX_CLOUD_MAIN_GAME_ELEMENTS", "MESSAGEBOX_CLOUD_MAIN_GAME_UNKNOWN"},
                {"quests", questCount_, "MESSAGEBOX_CLOUD_QUESTS_ELEMENTS", "MESSAGEBOX_CLOUD_QUESTS_UNKNOWN"}};
    for (const auto& row : rows) {
        Label* label = findLabel(this, row.child, true);
        // A layout may leave out either row; the other is still filled.
        if (!label) continue;
        label->setText(false, countText(row.count, row.key, row.unknownKey));
        label->setVisible(true);
    }
}
