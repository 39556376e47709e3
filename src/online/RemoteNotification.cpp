#include "online/RemoteNotification.h"

#include <memory>

#include "app/Application.h"
#include "app/Localization.h"
#include "game/Commodities.h"
#include "game/RewardBox.h"
#include "gui/JMessageBox.h"
#include "ofLog.h"
#include "ofxHttpUtils.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonNode.h"
#include "utils/json/JsonValue.h"

const char* const RemoteNotificationBonus::kStatistic = "remote_notification_bonus";

namespace {

// The member, else its short form.
JsonValue remoteMember(const JsonValue& root, const char* name, const char* shortName) {
    JsonValue value = root.getMember(name);
    return value.isAbsent() ? root.getMember(shortName) : value;
}

std::string remoteText(const JsonValue& value) {
    if (value.isAbsent()) return std::string();
    if (value.getType() == JSON_STRING) return value.asString();
    return value.toJson();
}

std::string remoteTranslated(const std::string& key) {
    Localization* texts = Localization::instance();
    return texts ? texts->getString(key) : key;
}

}  // namespace

void RemoteNotificationReminder::show(const std::string& /*launch*/, const std::string& /*params*/) {
    finished_ = true;
}

bool RemoteNotificationNews::isAllowedAction(const std::string& action) {
    // a payload comes from outside: it may switch pages and open links (which pass the
    // launcher's scheme allow-list), never spend, buy or change settings
    return action == "layout" || action == "url";
}

void RemoteNotificationNews::show(const std::string& /*launch*/, const std::string& params) {
    JsonDocument document(params);
    const JsonValue root = document.getRoot();
    const std::string message = remoteText(remoteMember(root, "message", "m"));
    const std::string button = remoteText(remoteMember(root, "button", "b"));
    if (message.empty()) {
        // nothing to show: finished, so that later notifications are not held up
        finished_ = true;
        return;
    }
    action_ = remoteText(remoteMember(root, "action", "a"));
    actionParams_.clear();
    const JsonValue list = remoteMember(root, "params", "p");
    if (list.getType() == JSON_ARRAY) {
        for (JsonValue entry = list.firstChild(); !entry.isAbsent(); entry = entry.nextSibling())
            actionParams_.push_back(remoteText(entry));
    } else if (!list.isAbsent()) {
        actionParams_.push_back(remoteText(list));
    }
    if (!action_.empty() && !isAllowedAction(action_)) {
        ofLog(OF_WARNING, "remote notification: the action \"%s\" is not allowed, dropped", action_.c_str());
        action_.clear();
        actionParams_.clear();
    }
    // a link from outside is a web address (or the name of one of the game's own links,
    // which has no scheme): never a mail or any other scheme the launcher would open
    if (action_ == "url" && !actionParams_.empty() && actionParams_[0].find(':') != std::string::npos &&
        !ofxHttpUtils::isWebAddress(actionParams_[0])) {
        ofLog(OF_WARNING, "remote notification: a link that is no http or https address, dropped");
        action_.clear();
        actionParams_.clear();
    }
    std::string text = randomLocalizedString(message);
    if (text.empty()) text = remoteTranslated(message);
    Application* app = Application::instance();
    if (!app) {
        finished_ = true;
        return;
    }
    withAction_ = !button.empty() && !action_.empty();
    if (withAction_)
        app->showPlainMessageBox(text, this, 0, remoteTranslated(button), remoteTranslated("MESSAGEBOX_CANCEL"));
    else
        app->showPlainMessageBox(text, this, 0, remoteTranslated("DISMISS"), std::string());
}

void RemoteNotificationNews::dialogClosed(Dialog* dialog, int /*value*/) {
    finished_ = true;
    JMessageBox* box = dynamic_cast<JMessageBox*>(dialog);
    if (!box || !withAction_ || box->result != JMessageBox::ResultLeft) return;
    Application* app = Application::instance();
    if (!app) return;
    // the command may switch the page, and the manager then deletes this finished
    // notification: nothing of it is used after the call
    const std::string action = action_;
    const std::vector<std::string> params = actionParams_;
    ofLog(OF_NOTICE, "remote notification: runs \"%s\"", action.c_str());
    app->handleCommand(action, params);
}

void RemoteNotificationBonus::show(const std::string& /*launch*/, const std::string& params) {
    finished_ = true;
    Commodities* registry = Commodities::instance();
    if (!registry) return;
    std::unique_ptr<BonusPack> pack = registry->readBonusPackJson(params);
    if (!pack->stat.empty()) pack->stat = kStatistic;
    JsonDocument document(params);
    const std::string text = remoteText(remoteMember(document.getRoot(), "m", "message"));
    RewardBox::show(nullptr, pack.get(), text, nullptr);
}

void RemoteNotificationBonus::dialogClosed(Dialog* /*dialog*/, int /*value*/) { finished_ = true; }

void registerRemoteNotificationKinds() {
    IM_REGISTER_CLASS("remote_notification_r", RemoteNotificationReminder);
    IM_REGISTER_CLASS("remote_notification_reminder", RemoteNotificationReminder);
    IM_REGISTER_CLASS("remote_notification_n", RemoteNotificationNews);
    IM_REGISTER_CLASS("remote_notification_news", RemoteNotificationNews);
    IM_REGISTER_CLASS("remote_notification_b", RemoteNotificationBonus);
    IM_REGISTER_CLASS("remote_notification_bonus", RemoteNotificationBonus);
}
