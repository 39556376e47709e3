// The application's command table: the commands that buttons, actions and game code send
// without naming a handler. Names are compared exactly, in the order below, then the modules
// are asked in the order they were added (the game's commands: src/game/GameCommands.cpp);
// the result is true only where a command says so. A command that needs a parameter and has
// none does nothing and answers false.
#include <memory>
#include <set>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "app/GameServices.h"
#include "gui/DialogManager.h"
#include "app/Localization.h"
#include "app/MessageLists.h"
#include "app/MusicManager.h"
#include "core/CommandHandler.h"
#include "gui/Dialog.h"
#include "core/EventDispatcher.h"
#include "gui/JMessageBox.h"
#include "gui/JMessageBoxManager.h"
#include "gui/WidgetXmlSymbolResolver.h"
#include "ofLog.h"
#include "utils/StringUtils.h"

namespace {

std::vector<std::string> splitNames(const std::string& text) {
    std::vector<std::string> names;
    splitString(names, text, ",;", true);
    return names;
}

std::string paramOrEmpty(const std::vector<std::string>& params, std::size_t index) {
    return params.size() > index ? params[index] : std::string();
}

// Events whose data is a text: the one place that hands a text to the bus.
void postText(const char* name, void* sender, const std::string& text) {
    EventDispatcher::instance().post(name, sender, const_cast<std::string*>(&text));
}

// The symbols an invitation text may name; anything else becomes the empty text, so that a
// damaged or planted file cannot copy settings or identifiers into an outgoing mail.
const std::set<std::string>& inviteSymbols() {
    static const std::set<std::string> symbols{
        "$device.getMarketLink",  "$device.getFullMarketLink", "$device.getGiftLink",
        "$device.getInviteImageUrl", "$device.getAllGamesLink", "$device.getReviewLink",
        "$device.getVersion",     "$device.getPlatform",
    };
    return symbols;
}

}  // namespace

// The invitation text with every "{symbol}" replaced, left to right; the search goes on
// after the inserted text, so an inserted value is never expanded again.
std::string expandInviteText(const std::string& text, const std::string& path) {
    WidgetXmlSymbolResolver resolver;
    std::string out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t open = text.find('{', from);
        if (open == std::string::npos) break;
        const std::size_t close = text.find('}', open + 1);
        if (close == std::string::npos) {
            ofLog(OF_ERROR, "error parsing file %s", path.c_str());
            break;
        }
        out.append(text, from, open - from);
        const std::string symbol = text.substr(open + 1, close - open - 1);
        if (inviteSymbols().count(symbol)) out += resolver.resolve(symbol);
        from = close + 1;
    }
    out.append(text, from, std::string::npos);
    return out;
}

bool Application::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    Device* device = Device::instance();
    if (name == "layout") {
        if (params.empty()) return false;
        changeLayout(params[0], paramOrEmpty(params, 1));
        return true;
    }
    if (name == "back_to_layout") {
        if (params.empty()) return false;
        changeWidgetController_.backTo(splitNames(params[0]), paramOrEmpty(params, 1));
        return false;
    }
    if (name == "layout_pop_to") {
        if (!params.empty() && !params[0].empty()) changeWidgetController_.popHistoryTo(splitNames(params[0]));
        return false;
    }
    if (name == "preload") {
        if (!params.empty()) changeWidgetController_.preload(params[0]);
        return false;
    }
    if (name == "url") return commandUrl(params);
    if (name == "use_hint") {
        if (!params.empty()) postText("event_artifact_use_hint", this, params[0]);
        return false;
    }
    if (name == "msg_box") return commandMessageBox(params);
    if (name == "exit") {
        askExitQuestion();
        return true;
    }
    if (name == "force_exit") {
        if (device) device->quit();
        return true;
    }
    if (name == "add_message") {
        const std::string list = paramOrEmpty(params, 0);
        if (!list.empty()) messageLists_->add(list, paramOrEmpty(params, 1));
        return false;
    }
    if (name == "clear_message") {
        const std::string list = paramOrEmpty(params, 0);
        if (!list.empty()) messageLists_->clear(list);
        return false;
    }
    if (name == "send_banner_stat") {
        if (!params.empty()) postText("event_banner_click", nullptr, params[0]);
        return false;
    }
    if (name == "send_univers_banner_stat") {
        if (!params.empty()) postText("event_universe_banner_click", nullptr, params[0]);
        return false;
    }
    if (name == "music_set_pl") {
        if (!params.empty() && musicManager_) musicManager_->setPlayList(params[0]);
        return true;
    }
    if (name == "show_bank") {
        if (device && device->hasBank())
            device->showBank();
        else
            changeLayout("ShopMoney", paramOrEmpty(params, 0));
        return false;
    }
    if (name == "social_connect") {
        if (!params.empty() && gameServices_) gameServices_->connectSocialNetwork(params[0]);
        return false;
    }
    if (name == "invite") {
        commandInvite();
        return false;
    }
    if (name == "rate_game") {
        commandRateGame();
        return false;
    }
    if (name == "intro_showed") {
        if (config_) config_->setBool("showed_intro", true);
        return false;
    }
    if (name == "goto_layout") {
        if (params.size() >= 2) {
            changeWidgetController_.history.assign(params.begin() + 1, params.end());
        }
        handleCommand("layout", params);
        return false;
    }
    if (name == "goto_AllVantrelGames") {
        const std::string link = device ? device->getAllVantrelGamesLink() : std::string();
        if (!link.empty()) device->openURL(link);
        return false;
    }
    bool result = false;
    for (const std::unique_ptr<AppModule>& module : modules_)
        if (module->handleCommand(*this, name, params, result)) return result;
    return false;
}

bool Application::commandUrl(const std::vector<std::string>& params) {
    if (params.empty()) return false;
    Device* device = Device::instance();
    std::string text = params[0];
    if (device) {
        typedef std::string (Device::*LinkGetter)();
        static const std::pair<const char*, LinkGetter> kLinks[] = {
            {"qzFreeLink", &Device::getQZFreeLink}, {"qxFreeLink", &Device::getQXFreeLink},
            {"qjFreeLink", &Device::getQJFreeLink}, {"qkFreeLink", &Device::getQKFreeLink},
            {"qeFreeLink", &Device::getQEFreeLink}, {"qzLink", &Device::getQZLink},
            {"qxLink", &Device::getQXLink},         {"qjLink", &Device::getQJLink},
            {"qkLink", &Device::getQKLink},         {"qeLink", &Device::getQELink},
        };
        for (const std::pair<const char*, LinkGetter>& link : kLinks) {
            if (text == link.first) {
                text = (device->*link.second)();
                break;
            }
        }
        // the device opens only addresses its launcher allows (web and mail)
        device->openURL(text);
    }
    if (text == "review") postText("event_check_achievement", this, "Reviewer");
    return true;
}

bool Application::commandMessageBox(const std::vector<std::string>& params) {
    if (params.empty()) return false;
    // a module's own box for the name (it is its own delegate), else the default box
    for (const std::unique_ptr<AppModule>& module : modules_) {
        if (JMessageBox* box = module->makeMessageBox(*this, params[0])) {
            DialogDelegate* delegate = dynamic_cast<DialogDelegate*>(box);
            presentOwnedDialog(box, true, delegate, 0, std::string(), std::string(), std::string());
            return true;
        }
    }
    showMessageBox(nullptr, 0, params[0], "DISMISS", std::string());
    return true;
}

void Application::commandInvite() {
    Device* device = Device::instance();
    if (!device) return;
    if (!device->canSendHTMLMail()) {
        device->openURL("invite");
        return;
    }
    Localization* texts = Localization::instance();
    const std::string subject =
        texts ? texts->getString("W8_SHARE_INVITE_DESCRIPTION") : std::string("W8_SHARE_INVITE_DESCRIPTION");
    const std::string path = (texts ? texts->currentLanguageFolder() : std::string()) + "/invite.html";
    std::string body;
    device->readResourceFile(path, body);
    device->sendMail(std::string(), subject, expandInviteText(body, path));
}

void Application::commandRateGame() {
    if (Device* device = Device::instance()) device->rateGame();
    Dialog* shown = dialogManager_->getCurrentDialog();
    if (shown && shown->getName() == "RateAndReviewDialog") {
        // closed without a button
        if (JMessageBox* box = dynamic_cast<JMessageBox*>(shown)) box->result = JMessageBox::ResultClose;
        shown->dismiss();
    }
    if (config_) config_->setBool("config_should_suggest_rate_and_review", false);
}
