// The application's services to screens: message-box helpers, the answers of the game
// server (remote configuration, banners), configuration questions, links, play sessions,
// notification payloads, cloud-save packing and the purchase event.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <cstdint>
#include <utility>
#include <vector>

#include "app/Application.h"
#include "app/RemoteNotificationReceiver.h"
#include "app/SocialAccount.h"
#include "app/Config.h"
#include "app/ConfigPrice.h"
#include "app/Device.h"
#include "gui/DialogManager.h"
#include "app/Localization.h"
#include "app/MessageLists.h"
#include "app/Networking.h"
#include "graphics/ImageManager.h"
#include "gui/Dialog.h"
#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "gui/JMessageBox.h"
#include "gui/JMessageBoxManager.h"
#include "ofLog.h"
#include "ofUtils.h"
#include "tinyxml.h"
#include "utils/AtomicFile.h"
#include "utils/Base64.h"
#include "utils/InMemoryZipReader.h"
#include "utils/StringUtils.h"
#include "utils/XmlUtils.h"
#include "utils/ZipSafety.h"
#include "utils/json/JsonDocument.h"

namespace {


bool servicesEndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// What a save archive may hold: the kinds of file packSaveFiles puts in.
// A save file of the game: "<stem>_save.<ext>" or "<stem>_save_<part>.<ext>" (the saves the
// packages name, opened elements, notifications, achievements, the mini games), of letters,
// digits and "_". Purchases, statistics, settings, offers, tokens and the like are no saves:
// cloud saves neither carry nor restore them.
bool isSaveFileName(const std::string& name, bool textFiles) {
    if (name.size() < 5) return false;
    std::string stem;
    if (servicesEndsWith(name, ".xml")) {
        stem = name.substr(0, name.size() - 4);
    } else if (servicesEndsWith(name, ".json")) {
        stem = name.substr(0, name.size() - 5);
    } else if (textFiles && servicesEndsWith(name, ".txt")) {
        stem = name.substr(0, name.size() - 4);
    } else {
        return false;
    }
    for (char c : stem)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    const std::size_t mark = stem.rfind("_save");
    if (mark == std::string::npos || mark == 0) return false;
    const std::string rest = stem.substr(mark + 5);
    return rest.empty() || (rest.size() > 1 && rest[0] == '_' && rest.find('_', 1) == std::string::npos);
}

// Whether a restored save's text is one its reader takes: an XML save parses to a document
// with a root element, a JSON save parses (the text ends at a NUL byte, as for its reader);
// text files are taken as they are.
bool isUsableSaveText(const std::string& name, const std::string& text) {
    if (servicesEndsWith(name, ".xml")) {
        TiXmlDocument document;
        return parseXmlText(text, &document) && document.RootElement() != nullptr;
    }
    if (servicesEndsWith(name, ".json")) {
        JsonDocument document(text);
        return document.getErrorDescription() == nullptr && document.getRootNode() != nullptr;
    }
    return true;
}

// The characters of a key the game server may send: ASCII letters, digits, "_", "." and "-"
// (every key of the settings has that shape).
bool isRemoteKeyCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '-';
}

const std::size_t kMaxRemoteKeyLength = 128;

// Whether the text is UTF-8 without overlong forms, surrogates or code points above U+10FFFF.
bool isUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length;
        uint32_t code;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xc2 && c <= 0xdf) {
            length = 2;
            code = c & 0x1fu;
        } else if (c >= 0xe0 && c <= 0xef) {
            length = 3;
            code = c & 0x0fu;
        } else if (c >= 0xf0 && c <= 0xf4) {
            length = 4;
            code = c & 0x07u;
        } else {
            return false;
        }
        if (text.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0u) != 0x80u) return false;
            code = (code << 6) | (next & 0x3fu);
        }
        if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) || code > 0x10ffff ||
            (code >= 0xd800 && code <= 0xdfff))
            return false;
        i += length;
    }
    return true;
}

// Splits a remote configuration answer into its lines' keys and values, exactly as the store
// will keep them. Answers null, or why the whole answer is no configuration text: it holds a
// control byte (lines end in "\n" or "\r\n" and a tab may separate key and value; a carriage
// return anywhere else counts as a control byte), it is not UTF-8, or a line's first word is
// not a key. A line of one word has no value and is skipped, as the store skips it.
const char* splitRemoteConfig(const std::string& text, std::vector<std::pair<std::string, std::string>>& lines) {
    lines.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool lineEnd = c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
        if ((c < 0x20 && c != '\t' && !lineEnd) || c == 0x7f) return "it holds control bytes";
    }
    if (!isUtf8(text)) return "it is not UTF-8 text";
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t next = text.find('\n', pos);
        if (next == std::string::npos) next = text.size();
        std::size_t end = next;
        if (end > pos && text[end - 1] == '\r') --end;
        std::size_t start = pos;
        pos = next + 1;
        while (start < end && isBlank(text[start])) ++start;
        if (start == end) continue;  // a blank line
        std::size_t keyEnd = start;
        while (keyEnd < end && !isBlank(text[keyEnd])) ++keyEnd;
        const std::string key = text.substr(start, keyEnd - start);
        if (key.size() > kMaxRemoteKeyLength || !std::all_of(key.begin(), key.end(), isRemoteKeyCharacter))
            return "a line does not begin with a key";
        if (keyEnd == end) continue;  // one word: no value
        std::size_t valueStart = keyEnd;
        while (valueStart < end && isBlank(text[valueStart])) ++valueStart;
        std::size_t valueEnd = end;
        while (valueEnd > valueStart && isBlank(text[valueEnd - 1])) --valueEnd;
        lines.emplace_back(key, text.substr(valueStart, valueEnd - valueStart));
    }
    return nullptr;
}

}  // namespace

// --- message boxes -----------------------------------------------------------------------------

JMessageBox* Application::showNamedMessageBox(const std::string& file, const std::string& message,
                                              DialogDelegate* delegate, int tag, const std::string& first,
                                              const std::string& second) {
    JMessageBox* box = messageBoxes_->acquire(file);
    box->setPrice(std::string());
    return presentMessageBox(box, delegate, tag, first, second, message);
}

JMessageBox* Application::showPlainMessageBox(const std::string& message, DialogDelegate* delegate, int tag,
                                              const std::string& first, const std::string& second) {
    return showMessageBox(delegate, tag, message, first, second);
}

void Application::presentOwnedDialog(JMessageBox* box, bool ownBox, DialogDelegate* delegate, int tag,
                                     const std::string& first, const std::string& second,
                                     const std::string& message) {
    if (!box) return;
    if (ownBox) ownedDialogs_[box].reset(box);
    DialogDelegate* boxAsDelegate = dynamic_cast<DialogDelegate*>(static_cast<Dialog*>(box));
    if (delegate && delegate != boxAsDelegate && delegate != static_cast<DialogDelegate*>(this))
        ownedDelegates_[box].reset(delegate);
    presentMessageBox(box, delegate, tag, first, second, message);
}

void Application::deleteRetiredDialogs() {
    // moved out first: a destructor may queue or retire further dialogs
    std::vector<std::unique_ptr<DialogDelegate>> delegates;
    delegates.swap(retiredDelegates_);
    std::vector<std::unique_ptr<Dialog>> dialogs;
    dialogs.swap(retiredDialogs_);
    delegates.clear();
    for (std::unique_ptr<Dialog>& dialog : dialogs) {
        dialog->detachFromParent();
    }
    dialogs.clear();
}

// --- game-server answers -------------------------------------------------------------------------

void Application::onNetworkResponse(const std::string& text, bool verifiedHttps) {
    ScopedLock guard(networkAnswersLock_);
    pendingRemoteConfigs_.push_back(RemoteConfigAnswer{text, verifiedHttps});
    if (!networkStepQueued_) {
        networkStepQueued_ = true;
        addStep(&Application::applyNetworkAnswers);
    }
}

void Application::onBannersReceived(const std::string& text) {
    ScopedLock guard(networkAnswersLock_);
    pendingBanners_.push_back(text);
    if (!networkStepQueued_) {
        networkStepQueued_ = true;
        addStep(&Application::applyNetworkAnswers);
    }
}

void Application::applyNetworkAnswers() {
    std::vector<RemoteConfigAnswer> configs;
    std::vector<std::string> banners;
    {
        ScopedLock guard(networkAnswersLock_);
        configs.swap(pendingRemoteConfigs_);
        banners.swap(pendingBanners_);
        networkStepQueued_ = false;
    }
    for (const RemoteConfigAnswer& answer : configs) applyRemoteConfig(answer.text, answer.verifiedHttps);
    for (const std::string& text : banners) {
        // the banner list goes to the featured banners' module; a text that is not XML is
        // dropped and the saved list stays as it was
        TiXmlDocument document;
        if (text.empty() || !parseXmlText(text, &document)) {
            ofLog(OF_WARNING, "banner list ignored: not an XML document");
            continue;
        }
        for (const std::unique_ptr<AppModule>& module : modules_) module->bannersReceived(*this, text);
    }
}

bool Application::isRemotelySettableKey(const std::string& key) {
    if (key.empty()) return false;
    // the kids mode and its PIN, and the player's purchases and play sessions
    static const char* const kPlayerKeys[] = {
        "options_kids_safe", "options_pin_code", "local_pincode_reset", "inapp_made",
        "social_net_starter_kit_bought", "social_net_session_number", "social_net_session_begin",
        "social_net_cloud_account",
        // the rewards the server granted, as handled here: a reset would grant them again
        "social_net_reward_mana_total", "social_net_reward_mana_temp",
        // the server may not send the game to another server
        "game_server_stats_address", "game_server_config_address",
        // nor the promotions to another promotion server
        "promo_server_address",
        // nor the saves to another table store
        "social_net_cloud_address",
    };
    for (const char* own : kPlayerKeys)
        if (key == own) return false;
    // nor the social network's addresses
    if (SocialAccount::isSocialAddressKey(key)) return false;
    // commodity balances ("initgame_params_<commodity>" and "..._buy"); the few parameters
    // under that prefix stay the server's
    static const char* const kServerParams[] = {
        "initgame_params_reset_to_main_menu_timeout", "initgame_params_new_episode_reward",
        "initgame_params_new_group_reward",
    };
    if (key.compare(0, 16, "initgame_params_") == 0) {
        for (const char* param : kServerParams)
            if (key == param) return true;
        return false;
    }
    std::string lower = key;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // time stamps of the player's own state, tokens and credentials
    static const char* const kFragments[] = {"last_", "token", "password", "passwd", "secret", "credential",
                                             "_sas_", "udid", "auth"};
    for (const char* fragment : kFragments)
        if (lower.find(fragment) != std::string::npos) return false;
    return true;
}

void Application::applyRemoteConfig(const std::string& text, bool verifiedHttps) {
    // a failed request (empty answer) changes nothing
    if (text.empty() || !config_) return;
    std::vector<std::pair<std::string, std::string>> lines;
    const char* reason =
        text.size() > Networking::kMaxAnswerBytes ? "it is too long" : splitRemoteConfig(text, lines);
    if (reason) {
        // a captive portal's page, a broken proxy or a hostile peer: nothing of it is taken
        ofLog(OF_WARNING, "remote configuration refused (%zu bytes): %s", text.size(), reason);
        return;
    }
    std::string accepted;
    for (const auto& line : lines) {
        const std::string& key = line.first;
        if (!isRemotelySettableKey(key)) {
            ofLog(OF_WARNING, "remote configuration may not set %s", key.c_str());
            continue;
        }
        if (!Config::isStorable(key, line.second)) continue;
        if (isPriceKey(key) && !isPriceText(line.second)) {
            // goods are never given away by an answer: the key keeps the price it has
            ofLog(OF_ERROR, "remote configuration: %s is no price (not a whole number above 0); left out", key.c_str());
            continue;
        }
        accepted += key;
        accepted += ' ';
        accepted += line.second;
        accepted += '\n';
    }
    Config::parse(accepted, *config_, true);
    config_->save();
    // bonus packs may come with the server's values ("bonus_pack_..."); the modules take them
    // in (the commodity registry on its next update)
    for (const std::unique_ptr<AppModule>& module : modules_) module->configChanged(*this);
    if (verifiedHttps) applyPinReset();
    EventDispatcher::instance().post("event_config_file_update", this, nullptr);
}

void Application::applyPinReset() {
    if (!config_) return;
    const uint32_t server = config_->getUInt("server_pincode_reset");
    const uint32_t local = config_->getUInt("local_pincode_reset");
    if (server <= local) return;
    config_->setInt("options_pin_code", -1);
    config_->setUInt("local_pincode_reset", server);
    config_->save();
}

void Application::requestRemoteConfig() {
    if (remoteConfigRequest_)
        remoteConfigRequest_();
    else if (networking_)
        networking_->getConfig();
}

void Application::onTimer(double&) {
    if (rewardRequest_)
        rewardRequest_();
    else if (networking_)
        networking_->requestReward();
}

void Application::applyServerRewards() {
    if (networking_) networking_->applyPendingRewards();
}

// --- questions, links, sessions --------------------------------------------------------------------

std::string Application::getConfigurationValue(const std::string& name) const {
    if (name == "game_file") return resourcePath("data/tessel_zorvan.xml");
    if (name == "element_images_file") {
        if (!imageManager_) return std::string();
        return resourcePath(imageManager_->getVariant(0).folder + "/" + "elements/elements.xml");
    }
    return std::string();
}

void Application::openWikipediaLink(const std::string& key) {
    Localization* texts = Localization::instance();
    const std::string link = texts ? texts->getLink(key) : std::string();
    if (link.empty()) return;
    if (Device* device = Device::instance()) device->openWebPage(link);
    EventDispatcher::instance().post("event_wikipedia_click", nullptr, const_cast<std::string*>(&link));
}

// --- notification payloads ---------------------------------------------------------------------

bool Application::parseNotificationPayload(const std::string& payload, std::string& id, uint32_t& number,
                                           std::string& params) {
    JsonDocument document(payload);
    JsonValue tessel = document.getMember("tessel");
    if (tessel.isAbsent()) return false;
    JsonValue idValue = tessel.getMember("id");
    if (idValue.isAbsent()) return false;
    id = idValue.asString();
    JsonValue numberValue = tessel.getMember("number");
    if (numberValue.isAbsent()) numberValue = tessel.getMember("n");
    bool ok = false;
    number = !numberValue.isAbsent() ? parseUnsigned(numberValue.asString(), ok) : 0;
    if (!ok) number = 0;
    JsonValue paramsValue = tessel.getMember("params");
    if (paramsValue.isAbsent()) paramsValue = tessel.getMember("p");
    params = !paramsValue.isAbsent() ? paramsValue.toJson() : std::string();
    return true;
}

void Application::handleNotificationPayload(const std::string& payload) {
    launchSource_ = 1;
    if (payload.size() > kMaxNotificationPayload) {
        ofLog(OF_WARNING, "notification payload of %zu bytes dropped", payload.size());
        return;
    }
    if (!remoteNotificationReceiver_) {
        // kept for the receiver the loading makes
        pendingNotification_ = payload;
        return;
    }
    std::string kind, params;
    uint32_t number = 0;
    if (!parseNotificationPayload(payload, kind, number, params)) {
        ofLog(OF_WARNING, "notification payload without \"tessel\" and \"id\" dropped");
        return;
    }
    if (!remoteNotificationReceiver_->onRemoteNotification(kind, number, params))
        ofLog(OF_NOTICE, "notification of unknown kind dropped");
}

void Application::setRemoteNotificationReceiver(RemoteNotificationReceiver* receiver) {
    remoteNotificationReceiver_ = receiver;
    if (!receiver || pendingNotification_.empty()) return;
    const std::string kept = pendingNotification_;
    pendingNotification_.clear();
    // the launch counted already when it arrived
    const int32_t source = launchSource_;
    handleNotificationPayload(kept);
    launchSource_ = source;
}

// --- cloud saves ---------------------------------------------------------------------------------

std::string Application::packSaveFiles(const std::vector<std::string>& names, bool textFiles) {
    std::unique_ptr<InMemoryZipReader> archive = InMemoryZipReader::openForWriting();
    if (!archive || archive->isClosed()) return std::string();
    Device* device = Device::instance();
    for (const std::string& name : names) {
        if (!isSaveFileName(name, textFiles) || !isSafeZipEntryName(name)) continue;
        std::string bytes;
        const bool read = device ? device->readFile(documentPath(name), bytes) : false;
        if (!read) continue;
        archive->addEntry(name, bytes.data(), static_cast<int>(bytes.size()));
    }
    int length = 0;
    unsigned char* bytes = archive->takeArchive(&length);
    std::string out;
    if (bytes && length > 0) out.assign(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    delete[] bytes;
    return out;
}

bool Application::unpackSaveFiles(const void* bytes, std::size_t size) {
    if (!bytes || size == 0) return false;
    std::vector<ZipEntry> entries;
    std::string reason;
    if (!readZipArchive(bytes, size, ZipLimits(), entries, &reason)) {
        ofLog(OF_ERROR, "cloud save refused: %s", reason.c_str());
        return false;
    }
    // (the reader refuses the whole archive for an entry that is no bare name); entries that
    // are no save files are left out: an archive never replaces purchases or settings
    std::vector<ZipEntry> saves;
    for (ZipEntry& entry : entries) {
        if (isSaveFileName(entry.name, true))
            saves.push_back(std::move(entry));
        else
            ofLog(OF_WARNING, "cloud save: %s is no save file, left out", entry.name.c_str());
    }
    entries.swap(saves);
    if (entries.empty()) return false;
    // every save must be one its reader can use: one that cannot would be kept aside by the
    // game and its progress started afresh, so such an archive replaces nothing
    for (const ZipEntry& entry : entries) {
        if (isUsableSaveText(entry.name, entry.bytes)) continue;
        ofLog(OF_ERROR, "cloud save refused: %s is no save the game can read", entry.name.c_str());
        return false;
    }
    // the archive holds the saves' texts; the device stores them in its own form (some of
    // them Base64-encoded), so each goes through it as the game's own saves do
    Device* device = Device::instance();
    // all or nothing: the saves being replaced are kept aside and put back when a write fails
    struct Kept {
        std::string path;
        bool existed = false;
        std::string bytes;
    };
    std::vector<Kept> kept;
    kept.reserve(entries.size());
    for (const ZipEntry& entry : entries) {
        Kept old;
        old.path = documentPath(entry.name);
        std::error_code code;
        const std::filesystem::file_status status = std::filesystem::symlink_status(old.path, code);
        if (std::filesystem::exists(status)) {
            bool read = std::filesystem::is_regular_file(status);
            if (read) {
                std::ifstream in(old.path, std::ios::binary);
                std::ostringstream bytes;
                read = in && (bytes << in.rdbuf()) && !in.bad();
                old.bytes = bytes.str();
            }
            if (!read) {
                ofLog(OF_ERROR, "cloud save refused: %s could not be kept aside", entry.name.c_str());
                return false;
            }
            old.existed = true;
        }
        kept.push_back(std::move(old));
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::string error;
        if (device ? device->writeFile(kept[i].path, entries[i].bytes)
                   : writeFileAtomically(kept[i].path, entries[i].bytes, &error))
            continue;
        ofLog(OF_ERROR, "cloud save: %s not written%s%s", entries[i].name.c_str(), error.empty() ? "" : ": ",
              error.c_str());
        // the old contents go back as they lay on disk
        for (std::size_t j = 0; j < i; ++j) {
            if (kept[j].existed)
                writeFileAtomically(kept[j].path, kept[j].bytes, &error);
            else
                std::remove(kept[j].path.c_str());
        }
        return false;
    }
    return true;
}

// --- the purchase event --------------------------------------------------------------------------

bool Application::onEvent(Event* event) {
    // a menu's exit button: the question whether to quit (yes ends the program)
    if (event && event->name() == "event_application_exit") {
        askExitQuestion();
        return false;
    }
    if (!event || event->name() != "event_inapp_buy") return false;
    // the modules note what was bought (the play field's module a bought starter kit)
    for (const std::unique_ptr<AppModule>& module : modules_) module->onEvent(*this, event);
    return false;
}
