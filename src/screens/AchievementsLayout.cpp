/*
 * Fills the achievement widgets from the manager and runs one reusable message box that shows, and
 * can share, a single achievement. A click stores the achievement's id and presents the box;
 * dialogShown looks that id up and dresses the box, and dialogClosed reads the answer, drops the
 * box picture and queues the share requests. Each picture obtained from the image manager is given
 * back under the path it was asked for with: icons_ records this for the list, boxIconPath_ and
 * boxIconHeld_ for the box. Where a base call or a command may destroy a widget, a Watch is
 * checked before it is used again.
 */
#include "screens/AchievementsLayout.h"

#include <memory>
#include <vector>

#include "app/Application.h"
#include "app/Device.h"
#include "app/Localization.h"
#include "app/SocialHandler.h"
#include "core/Command.h"
#include "core/CommandHandler.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "game/Achievements.h"
#include "graphics/ImageManager.h"
#include "gui/JImage.h"
#include "gui/JMessageBox.h"
#include "gui/Label.h"
#include "online/SocialManager.h"
#include "screens/SocialSelector.h"
#include "utils/ResourcePath.h"
#include "utils/SafeFormat.h"

const char* const AchievementsLayout::kLockPicture = "/achievements/lock_achievement.png";
const char* const AchievementsLayout::kBoxLayout = "/message_box/message_box_achievement.xml";

namespace {

// Callers must accept null: without an application, pictures are neither fetched nor released.
ImageManager* achievementsImages() {
    Application* app = Application::instance();
    return app ? app->getImageManager() : nullptr;
}

// The picture name as data gave it when it stays inside the resource root; else none.
std::string achievementsPicturePath(const std::string& path) {
    // The normalized form only serves as the test. The data's own spelling is returned, and an
    // empty result means "no picture".
    std::string normal;
    if (path.empty() || !normalizeResourcePath(path, normal)) return std::string();
    return path;
}

std::string achievementsTranslated(const std::string& key) {
    // Without a Localization the key itself becomes the text.
    Localization* localization = Localization::instance();
    return localization ? localization->getString(key) : key;
}

bool achievementsCanShare() {
    Device* device = Device::instance();
    return device && device->hasSharingSupport();
}

void achievementsPlay(const char* handler) { CommandHandler::dispatch(Command("play", {}, handler)); }

}  // namespace

AchievementsLayout::AchievementsLayout() = default;

AchievementsLayout::~AchievementsLayout() {
    // Listening ends before the members go, so no event can reach a half-destroyed page.
    stopListening();
    releaseBoxIcon();
    // Only entries with a non-null picture hold a reference, so only those are given back.
    if (ImageManager* images = achievementsImages())
        for (auto& entry : icons_)
            if (entry.second.second) images->releaseImage(entry.second.first);
    icons_.clear();
    if (achievementBox_) Widget::destroy(achievementBox_);
    achievementBox_ = nullptr;
}

void AchievementsLayout::prepare() {
    // The base call may destroy this page; the watch then turns false and no member may be
    // touched.
    const Watch self = watch();
    Layout::prepare();
    if (!self) return;
    percentLabel_ = Widget::findLabel(this, "achi_percent", true);
    // Read here because fillList wraps the done count in this colour. Without the label it is
    // opaque white.
    percentColor_ = percentLabel_.get() ? percentLabel_.get()->getTextColor() : 0xFFFFFFFFu;
    progressKey_ = "ACHIEVEMENTS_PROGRESS";
    icons_.clear();
    fillList();
    EventDispatcher::instance().addListener("game_center_appeared", this);
}

// Gives the list pictures back. This has to happen before the next prepare, which clears icons_
// without releasing anything. The box picture is not touched here: dialogClosed or the destructor
// returns it.
void AchievementsLayout::unload() {
    EventDispatcher::instance().removeListener(this);
    const Watch self = watch();
    Layout::unload();
    if (!self) return;
    if (ImageManager* images = achievementsImages())
        for (auto& entry : icons_)
            if (entry.second.second) images->releaseImage(entry.second.first);
    icons_.clear();
}

// Rebuilds the list from the manager's present state, in prepare and again after a reset. An
// achievement that has no widget on the page still counts in both numbers.
void AchievementsLayout::fillList() {
    AchievementsMng* manager = AchievementsMng::instance();
    ImageManager* images = achievementsImages();
    unsigned long total = 0;
    unsigned long done = 0;
    if (manager) {
        total = manager->getAchievements().size();
        for (const auto& entry : manager->getAchievements()) {
            const Achievement* achievement = entry.second.get();
            if (!achievement) continue;
            if (Widget* widget = findChild("a" + entry.first, true)) {
                // Clicks then arrive through buttonClicked. A widget of another type is filled all
                // the same but reports no click.
                if (auto* button = dynamic_cast<JButton*>(widget)) button->setDelegate(this);
                if (Label* name = Widget::findLabel(widget, "atext_name", false)) name->setText(true, achievement->name);
                if (Label* desc = Widget::findLabel(widget, "atext", false)) desc->setText(true, achievement->desc);
                JImage* icon = Widget::findImage(widget, "icon", false);
                auto held = icons_.find(entry.first);
                // On a refill the old reference goes back under its stored path, which can differ
                // from the new one: after a reset, an earned picture gives way to the lock.
                if (held != icons_.end()) {
                    if (images && held->second.second) images->releaseImage(held->second.first);
                    icons_.erase(held);
                }
                // A done achievement whose picture name is refused gets an empty path, so its icon
                // is cleared instead of showing the lock.
                const std::string path =
                    achievement->done ? achievementsPicturePath(achievement->image) : std::string(kLockPicture);
                ScalingImage* picture = images && !path.empty() ? images->getImage(path) : nullptr;
                // Stored even when the picture is null; the null tells later releases that there
                // is nothing to return.
                icons_[entry.first] = {path, picture};
                // a widget without its "icon" keeps the picture held only until the list is refilled
                if (icon) icon->setImage(picture);
            }
            if (achievement->done) ++done;
        }
    }
    // The width of eight keeps leading zeros, so a colour of 0x00FF0000 is written as 00ff0000.
    const std::string count = safeFormat("{{color=%08lx}}%lu{{/color}}", {static_cast<unsigned long>(percentColor_), done});
    if (Label* label = percentLabel_.get())
        label->setText(false, safeFormat(achievementsTranslated(progressKey_), {count, std::to_string(total)}));
    if (Widget* reset = findChild("reset", false)) reset->setVisible(done > 0);
}

void AchievementsLayout::onAchievementClicked(JButton* button) {
    // The empty name must be turned away here, because substr(1) throws on an empty string.
    if (!button || button->getName().empty()) return;
    AchievementsMng* manager = AchievementsMng::instance();
    // Drops the leading letter of the widget name: "a12" looks up "12".
    Achievement* achievement = manager ? manager->find(button->getName().substr(1)) : nullptr;
    Application* app = Application::instance();
    if (!achievement || !app) return;
    if (!achievementBox_) achievementBox_ = new JMessageBox(kBoxLayout);
    // Only the id is kept, not the pointer: dialogShown and dialogClosed look the achievement up
    // again and cope with its being gone. It has to be an id that find accepts.
    boxAchievementId_ = achievement->openfeintid;
    // A first choice of buttons; dialogShown may still reduce YES/NO to a single button once it
    // has seen the selector.
    if (achievementsCanShare() && achievement->done)
        app->presentMessageBox(achievementBox_, this, TagAchievement, "MESSAGEBOX_YES", "MESSAGEBOX_NO", std::string());
    else
        app->presentMessageBox(achievementBox_, this, TagAchievement, "DISMISS", std::string(), std::string());
}

std::string AchievementsLayout::doubleSizePath(const std::string& path) {
    // In "/achievements/x.png" the last slash is at index 13, so the first 14 characters stay,
    // followed by "2x/" and "x.png".
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return "2x/" + path;
    return path.substr(0, slash + 1) + "2x/" + path.substr(slash + 1);
}

void AchievementsLayout::releaseBoxIcon() {
    // The flag, not the path, says whether a reference is held. It is cleared first, so a repeated
    // call does nothing.
    if (!boxIconHeld_) return;
    boxIconHeld_ = false;
    if (ImageManager* images = achievementsImages()) images->releaseImage(boxIconPath_);
}

void AchievementsLayout::dialogShown(Dialog* dialog, int value) {
    auto* box = dynamic_cast<JMessageBox*>(dialog);
    AchievementsMng* manager = AchievementsMng::instance();
    // Stays null for the reset question and for any dialog that is not a JMessageBox, so past the
    // return below box is known to be non-null.
    const Achievement* achievement =
        value == TagAchievement && manager && box ? manager->find(boxAchievementId_) : nullptr;
    if (!achievement) return;
    const Watch boxAlive = box->watch();
    Widget* sharing = box->findChild("sharing", true);
    auto* selector = dynamic_cast<SocialSelector*>(sharing);
    // YES is only offered when there is at least one network to check.
    const bool hasChecks = selector && !selector->getChecks().empty();
    if (achievementsCanShare() && achievement->done && hasChecks) {
        achievementsPlay("move_back");
        if (!boxAlive) return;
        // Looked up again, since the command just played may have changed the box's children.
        if (Widget* shown = box->findChild("sharing", true)) shown->setVisible(true);
        box->buttonMode = JMessageBox::ButtonsLeftRight;
        box->setText(JMessageBox::TextLeft, "MESSAGEBOX_YES");
        box->setText(JMessageBox::TextRight, "MESSAGEBOX_NO");
    } else {
        // Also taken by a done achievement whose selector is missing or has no checks. The box is
        // reused, so both branches set visibility, mode and texts anew.
        achievementsPlay("move_icon");
        if (!boxAlive) return;
        if (Widget* hidden = box->findChild("sharing", false)) hidden->setVisible(false);
        box->buttonMode = JMessageBox::ButtonsMiddle;
        box->setText(JMessageBox::TextMiddle, "DISMISS");
    }
    if (JImage* icon = Widget::findImage(box, "icon", true)) {
        // Must come before boxIconPath_ changes, because the release uses the old path.
        releaseBoxIcon();
        // Unlike the list, the box shows the achievement's own picture even while it is not done.
        boxIconPath_ = achievementsPicturePath(achievement->image);
        // Any non-empty property value counts, even "0". An empty path is left alone, as it would
        // otherwise turn into "2x/".
        if (!box->getOr("use_2x", std::string()).empty() && !boxIconPath_.empty())
            boxIconPath_ = doubleSizePath(boxIconPath_);
        ImageManager* images = achievementsImages();
        ScalingImage* picture = images && !boxIconPath_.empty() ? images->getImage(boxIconPath_) : nullptr;
        boxIconHeld_ = picture != nullptr;
        icon->setImage(picture);
    }
    if (Label* caption = Widget::findLabel(box, "caption", true)) caption->setText(true, achievement->name);
    if (Label* desc = Widget::findLabel(box, "desc", true)) desc->setText(true, achievement->desc);
    // Comes last, so the layout works with the new texts, picture and visibility.
    box->layoutChildren();
}

void AchievementsLayout::dialogClosed(Dialog* dialog, int value) {
    const Watch self = watch();
    auto* box = dynamic_cast<JMessageBox*>(dialog);
    const int answer = box ? box->result : JMessageBox::ResultNone;
    if (value == TagReset) {
        if (answer != JMessageBox::ResultLeft) return;
        if (AchievementsMng* manager = AchievementsMng::instance()) manager->resetAll();
        // Refilled after the reset so that the locks and the zero count show. The "back" command
        // follows last, as it may take this page away.
        fillList();
        CommandHandler::dispatch(Command("back", {}, "crossfade"));
        return;
    }
    if (value != TagAchievement || !box) return;
    // The widget lets go of the picture before its reference is returned. This happens for every
    // answer, not only YES.
    if (JImage* icon = Widget::findImage(box, "icon", true)) icon->setImage(nullptr);
    releaseBoxIcon();
    if (answer != JMessageBox::ResultLeft) return;
    AchievementsMng* manager = AchievementsMng::instance();
    const Achievement* achievement = manager ? manager->find(boxAchievementId_) : nullptr;
    auto* selector = dynamic_cast<SocialSelector*>(box->findChild("sharing", true));
    if (!achievement || !selector) return;
    // A copy, so the loop does not depend on the manager's entry while handlers are made and
    // queued.
    const Achievement copy = *achievement;
    for (const std::string& network : selector->collectChecked()) {
        SocialAction action;
        fillShareAction(network, copy, action);
        SocialHandler* handler = Device::createSocialHandler(action.network);
        // A network without a handler is skipped; the other checked ones are still shared.
        if (!handler) continue;
        handler->setAction(action, nullptr);
        SocialManager::instance().enqueue(handler);
    }
    (void)self;
}

bool AchievementsLayout::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    if (name == "reset") {
        // Without a parameter the command is taken but nothing is asked.
        if (params.empty()) return true;
        if (Application* app = Application::instance())
            app->showMessageBox(this, TagReset, "RESET_ACHIEVEMENTS", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
        return true;
    }
    if (name == "goto_game_center") {
        // The event lives on the stack, so a listener must not keep its pointer.
        Event event("event_gamecenter_open", this);
        EventDispatcher::instance().dispatch(&event);
        return false;
    }
    return Layout::handleCommand(name, params);
}

bool AchievementsLayout::onEvent(Event* event) {
    if (!event || event->name() != "game_center_appeared") return false;
    Device* device = Device::instance();
    if (Widget* gameCenter = findChild("game_center", true)) gameCenter->setVisible(device && device->getGameCenter());
    return true;
}

void AchievementsLayout::fillShareAction(const std::string& network, const Achievement& achievement,
                                         SocialAction& action) {
    const std::string name = achievementsTranslated(achievement.name);
    const bool shortText = network == "twitter" || network == "googleplus";
    const char* prefix = shortText ? "SOCIAL_ACHIEVEMENT_TWITTER_TEMPLATE" : "SOCIAL_ACHIEVEMENT_TEMPLATE";
    std::string pattern = randomLocalizedString(prefix);
    // With no translated template the prefix itself serves as the pattern, so the message is not
    // left empty.
    if (pattern.empty()) pattern = prefix;
    action.network = network;
    action.message = safeFormat(pattern, {name});
    action.action = "share";
    // The short-text networks get only a message and an action; picture and link stay as the
    // caller passed them.
    if (shortText) return;
    Device* device = Device::instance();
    const std::string folder = device ? device->getTitleCode() + device->getPictureFolderSuffix() : std::string();
    // With base "B", title code "t", suffix "_s" and id "12" this gives
    // "B/t_s/achievements/12.png".
    action.picture = safeFormat("%s/%s/achievements/%s.png", {bannerBaseUrl(), folder, achievement.openfeintid});
    action.link = network == "facebook" ? makeSocialPostLink() : gameSiteUrl();
}
