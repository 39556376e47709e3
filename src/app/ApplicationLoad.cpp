// The Application's start-up, in two phases. setup (main thread) makes what the splash and the
// first frame need: the settings, the screen aspect and image resolution, the picture scales of
// this device, the fonts and the list of pages. load (the splash's loading thread) makes the
// rest and reports its progress; what must run on the main thread (the start page, whose
// widgets take textures) is queued as set-up steps, and the events meant for listeners of the
// user interface are handed to the main thread.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "app/Application.h"

#include "app/CommonDownloadManager.h"
#include "app/Config.h"
#include "app/ConfigPrice.h"
#include "app/Device.h"
#include "app/Localization.h"
#include "app/MusicManager.h"
#include "app/ProfileStore.h"
#include "app/SoundTable.h"
#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "graphics/GlyphIndexMap.h"
#include "graphics/ImageManager.h"
#include "graphics/ScreenScale.h"
#include "gui/FontManager.h"
#include "gui/LayoutManager.h"
#include "gui/Widget.h"
#include "ofLog.h"
#include "ofUtils.h"
#include "ofxDirList.h"
#include "tinyxml.h"
#include "utils/StringUtils.h"
#include "utils/XmlUtils.h"

namespace {

const char* const kDefaultLanguage = "EN";
const char* const kStartLayout = "MainMenu";
const char* const kProgressEvent = "event_application_progress_loading";
const char* const kLaunchEvent = "event_application_launch";
// sizes of the aspect and resolution folder names are kept to sane screens
const unsigned long kMaxFolderSide = 100000;

// The built-in characters every font set holds, before the language's own alphabet: with the
// characters the code itself puts into texts (the no-break space of the offer countdown).
// Any other character a text brings joins the glyph map when a font first draws or measures
// it (ofTrueTypeFont).
const char* const kBuiltInCharacters =
    " 0123456789~!@#$%^&*()_+|\\/?><'-=.,:;`abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
    "\xC2\xA0"
    "\xC2\xA3\xC2\xA5\xE2\x82\xAC "
    "\xD0\xB1\xD1\x80\xD1\x83"
    "\xD0\x90\xD0\x91\xD0\x92\xD0\x93\xD0\x94\xD0\x95\xD0\x81\xD0\x96\xD0\x97\xD0\x98\xD0\x99\xD0\x9A"
    "\xD0\x9B\xD0\x9C\xD0\x9D\xD0\x9E\xD0\x9F\xD0\xA0\xD0\xA1\xD0\xA2\xD0\xA3\xD0\xA4\xD0\xA5\xD0\xA6"
    "\xD0\xA7\xD0\xA8\xD0\xA9\xD0\xAA\xD0\xAB\xD0\xAC\xD0\xAD\xD0\xAE\xD0\xAF"
    "\xD1\x8F\xD1\x8E\xD1\x8D\xD1\x8C\xD1\x8B\xD1\x8A\xD1\x89\xD1\x88\xD1\x87\xD1\x86\xD1\x85\xD1\x84"
    "\xD1\x83\xD1\x82\xD1\x81\xD1\x80\xD0\xBF\xD0\xBE\xD0\xBD\xD0\xBC\xD0\xBB\xD0\xBA\xD0\xB9\xD0\xB8"
    "\xD0\xB7\xD0\xB6\xD1\x91\xD0\xB5\xD0\xB4\xD0\xB3\xD0\xB2\xD0\xB1\xD0\xB0"
    "\xE2\x82\xBD";

// "WxH" with two unsigned decimal numbers, both non-zero (a name beginning with a digit).
bool readFolderSize(const std::string& name, unsigned& w, unsigned& h) {
    if (name.empty() || name[0] < '0' || name[0] > '9') return false;
    const char* text = name.c_str();
    char* end = nullptr;
    unsigned long a = std::strtoul(text, &end, 10);
    if (end == text || *end != 'x') return false;
    const char* second = end + 1;
    if (*second < '0' || *second > '9') return false;
    unsigned long b = std::strtoul(second, &end, 10);
    if (*end != '\0') return false;
    if (a == 0 || b == 0 || a > kMaxFolderSide || b > kMaxFolderSide) return false;
    w = static_cast<unsigned>(a);
    h = static_cast<unsigned>(b);
    return true;
}

// A reload of the settings asks the published application for the remote configuration.
void requestRemoteConfigOfApplication() {
    if (Application* application = Application::instance()) application->requestRemoteConfig();
}

std::vector<std::string> listFolder(const std::string& path) {
    ofxDirList list;
    list.listDir(path);
    return list.names();
}

bool readResource(const std::string& path, std::string& out) {
    if (Device* device = Device::instance()) return device->readResourceFile(path, out);
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

std::string trimmed(const std::string& text) {
    const char* blanks = " \t\r\n";
    const std::string::size_type first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// A trimmed line split at its last space or tab; false when it has none.
bool splitAtLastBlank(const std::string& line, std::string& head, std::string& tail) {
    const std::string text = trimmed(line);
    const std::string::size_type at = text.find_last_of(" \t");
    if (at == std::string::npos) return false;
    head = trimmed(text.substr(0, at));
    tail = text.substr(at + 1);
    return true;
}

// A file name from a data file that must stay inside the folder it is read from.
bool isPlainName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    std::vector<std::string> parts;
    splitString(parts, name, "/\\", true);
    for (const std::string& part : parts)
        if (part == "..") return false;
    return true;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

double processClockMs() { return static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC; }

}  // namespace

// --- phase one -----------------------------------------------------------------------------------

void Application::setup() {
    ofSetLogLevel(OF_SILENT);
    nowSeconds_ = currentSeconds();
    previousFrameClockMs_ = frameClockMs_ = processClockMs();
    // from here on the framework's file functions take the full paths the application builds
    ofDisableDataPath();
    // the game-server client; the frame's remote-configuration timer, the reward timer and a
    // reload of the settings ask through it (unless something else was set to ask)
    if (!networking_) setNetworking(std::unique_ptr<Networking>(new Networking(this)));
    Config::setRemoteConfigRequest(&requestRemoteConfigOfApplication);

    // the users: the active user's folder becomes the writable folder before the settings
    // are read from it
    if (!profileStore_) {
        profileStore_.reset(new ProfileStore(*this));
        profileStore_->load();
    }

    std::unique_ptr<Config> store(new Config());
    Device* device = Device::instance();
    store->setDefaults(device ? device->getVersion() : std::string(), device ? device->getGameID() : std::string());
    store->setResourcePath(resourcePath("config.txt"));
    store->setWritablePath(documentPath("config.txt"));
    // the modules' part before the settings are read (the game keeps an older release's file
    // of a sibling title aside for its save converter)
    loadModules(AppModule::LoadStage::Settings);
    store->load();
    setConfig(std::move(store));
    // a refused price of the settings named in the log at the start, not when a page reads it
    logRefusedPrices(*config_);
    startSession();
    if (config_->getString("notify_first_run_time").empty())
        config_->setString("notify_first_run_time", std::to_string(currentSeconds()));

    setImageManager(std::unique_ptr<ImageManager>(new ImageManager()));
    chooseAspect();
    chooseResolution();
    readShrinkList();

    std::unique_ptr<FontManager> fonts(new FontManager());
    fonts->loadConfig(imagePath("fontconfig.xml", 0));
    const float fit = ScreenScale::instance().fitScale;
    fonts->setScale(std::isfinite(fit) ? std::max(1.0f, std::ceil(fit)) : 1.0f);
    setFontManager(std::move(fonts));

    loadLayouts("layouts.xml");
    // the process-wide download manager (replacing an earlier one)
    DownloadManager::install(std::unique_ptr<DownloadManager>(new CommonDownloadManager()));
    launched_ = true;
}

void Application::chooseAspect() {
    const ScreenScale& screen = ScreenScale::instance();
    const double r = screen.usableHeight ? static_cast<double>(screen.usableWidth) / screen.usableHeight : 0.0;
    struct Candidate {
        double d, q;
        std::string name;
        unsigned w, h;
    };
    std::vector<Candidate> candidates;
    if (r > 0) {
        for (const std::string& name : listFolder(resourcePath("aspect"))) {
            unsigned w = 0, h = 0;
            if (!readFolderSize(name, w, h)) continue;
            const double q = (static_cast<double>(w) / h) / r;
            const Candidate entry{std::fabs(q - 1.0), q, name, w, h};
            auto same = std::find_if(candidates.begin(), candidates.end(),
                                     [&](const Candidate& c) { return c.d == entry.d && c.q == entry.q; });
            if (same != candidates.end())
                *same = entry;
            else
                candidates.push_back(entry);
        }
    }
    if (candidates.empty()) {
        ofLog(OF_FATAL_ERROR, "Cannot find proper aspect for current resolution; build fail");
        return;
    }
    const Candidate* best = nullptr;
    for (const Candidate& c : candidates) {
        if (!best || c.d < best->d) {
            best = &c;
        } else if (c.d == best->d) {
            // equally far on both sides: a portrait window takes the narrower design
            if (r < 1 ? c.q < best->q : c.q > best->q) best = &c;
        }
    }
    aspectFolder_ = best->name;
    ScreenScale& metrics = ScreenScale::instance();
    metrics.logicalWidth = best->w;
    metrics.logicalHeight = best->h;
    metrics.recalculate();
    overlay_->setFrame(ofRectangle(0, 0, static_cast<float>(best->w), static_cast<float>(best->h)));
}

void Application::chooseResolution() {
    ScreenScale& screen = ScreenScale::instance();
    const float W = static_cast<float>(screen.logicalWidth), H = static_cast<float>(screen.logicalHeight);
    struct Candidate {
        uint64_t pixels;
        std::string name;
        unsigned w, h;
    };
    std::vector<Candidate> candidates;
    if (W > 0 && H > 0) {
        for (const std::string& name : listFolder(resourcePath("resolution"))) {
            unsigned w = 0, h = 0;
            if (!readFolderSize(name, w, h)) continue;
            if (std::fabs(static_cast<float>(w) / W - static_cast<float>(h) / H) >= 0.002f) continue;
            candidates.push_back(Candidate{static_cast<uint64_t>(w) * h, name, w, h});
        }
    }
    if (candidates.empty() || !imageManager_) {
        ofLog(OF_FATAL_ERROR, "Cannot find proper images for current resolution; build fail");
        return;
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.pixels < b.pixels; });
    candidates.erase(std::unique(candidates.begin(), candidates.end(),
                                 [](const Candidate& a, const Candidate& b) { return a.pixels == b.pixels; }),
                     candidates.end());
    const uint64_t window = static_cast<uint64_t>(screen.usableWidth) * screen.usableHeight;
    const Candidate* chosen = &candidates.back();
    for (const Candidate& c : candidates) {
        if (c.pixels >= window) {
            chosen = &c;
            break;
        }
    }
    imageManager_->setVariant(0, ResolutionVariant{chosen->name, 1.0f});

    std::string text;
    TiXmlDocument document;
    if (readResource(imagePath("fallback.xml", 0), text) && parseXmlText(text, &document)) {
        TiXmlElement* fallback = document.RootElement();
        if (fallback && std::string(fallback->Value()) != "Fallback") fallback = fallback->FirstChildElement("Fallback");
        int index = 1;
        for (TiXmlElement* e = fallback ? fallback->FirstChildElement("Resolution") : nullptr; e;
             e = e->NextSiblingElement("Resolution")) {
            const std::string value = getXmlAttribute(e, "value", "");
            float upscale = getXmlAttributeFloat(e, "upscale", 1.0f);
            if (!std::isfinite(upscale) || upscale <= 0) upscale = 1.0f;
            imageManager_->setVariant(index++, ResolutionVariant{value, upscale});
        }
    }

    const float base = std::min(static_cast<float>(chosen->w) / W, static_cast<float>(chosen->h) / H);
    if (screen.baseFactor != base) {
        screen.baseFactor = base;
        screen.recalculate();
    }
}

void Application::readShrinkList() {
    Device* device = Device::instance();
    if (!imageManager_ || !device) return;
    std::string text;
    if (!readResource(imagePath("shrink_images_devices.txt", 0), text)) return;
    const std::string description = device->getDeviceDesc();
    std::string listName;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::string head, tail;
        if (!splitAtLastBlank(line, head, tail)) continue;
        if (head == description) {
            listName = tail;
            break;
        }
    }
    if (listName.empty()) return;
    if (!isPlainName(listName)) {
        ofLog(OF_ERROR, "shrink list: \"%s\" names a file outside its folder; ignored", listName.c_str());
        return;
    }
    std::string scales;
    if (!readResource(imagePath(listName, 0), scales)) return;
    std::istringstream rows(scales);
    for (std::string line; std::getline(rows, line);) {
        std::string name, number;
        if (!splitAtLastBlank(line, name, number) || name.empty()) continue;
        char* end = nullptr;
        const double factor = std::strtod(number.c_str(), &end);
        if (end == number.c_str() || *end != '\0' || !std::isfinite(factor) || factor <= 0) continue;
        imageManager_->setShrinkFactor(name, static_cast<float>(factor));
    }
}

// --- phase two -----------------------------------------------------------------------------------

void Application::load() {
    postLoadingProgress(0.0f);
    if (!localization_) {
        localization_.reset(new Localization(resourcePath("localization"), kDefaultLanguage));
        Localization::setInstance(localization_.get());
    }
    postLoadingProgress(0.1f);
    postLoadingProgress(0.2f);

    if (soundTable_) {
        soundTable_->load(resourcePath("sounds/sounds.xml"));
        soundTable_->soundsEnabled = config_ && config_->getBool("options_sound");
        soundTable_->voicesEnabled = config_ && config_->getBool("options_voice");
    }
    if (!musicManager_) {
        ownedMusicManager_.reset(new MusicManager());
        musicManager_ = ownedMusicManager_.get();
    }
    musicManager_->load(resourcePath("sounds/music.xml"));
    musicManager_->setAppEnabled(config_ && config_->getBool("options_music"));

    loadModules(AppModule::LoadStage::Data);
    postLoadingProgress(0.3f);

    convertSaves(false);
    postLoadingProgress(0.4f);
    loadModules(AppModule::LoadStage::Services);
    if (networking_) {
        networking_->setDelegate(this);
        if (requestConfigAtStart_) networking_->getConfig();
    }
    postLoadingProgress(0.55f);
    // the pictures make textures: the modules queue them for the main thread
    loadModules(AppModule::LoadStage::Pictures);
    postLoadingProgress(0.9f);

    applyLanguage();
    // the start request names the language: the one the settings chose, now applied (before,
    // the texts answer their built-in default)
    if (networking_) networking_->startGame();
    loadQuotesAndMessages();
    loadModules(AppModule::LoadStage::Title);
    // the fonts put their glyphs into textures: the main thread makes them
    addStep(&Application::reloadFonts);
    postLoadingProgress(0.95f);

    setupBudgetMs_ = 14;
    nowSeconds_ = currentSeconds();
    previousFrameClockMs_ = frameClockMs_ = processClockMs();
    CommandHandler::registerHandler("", this);
    loadModules(AppModule::LoadStage::Handlers);

    if (launched_) postForMainThread(kLaunchEvent, std::string());
    // the start page takes textures while it is made: the main thread makes it
    addStep(&Application::showMainMenu);
    loaded_ = true;
    postLoadingProgress(1.0f);
}

std::string Application::progressText(float x) {
    char text[64];
    std::snprintf(text, sizeof text, "{\"val\":%.7f}", std::isfinite(x) ? static_cast<double>(x) : 0.0);
    return text;
}

void Application::postLoadingProgress(float x) { postForMainThread(kProgressEvent, progressText(x)); }

void Application::postForMainThread(const std::string& name, const std::string& json) {
    if (isMainThread()) {
        JEvent event(name, this, json);
        EventDispatcher::instance().dispatch(&event);
        return;
    }
    ScopedLock guard(queuedEventsLock_);
    queuedEvents_.emplace_back(name, json);
}

void Application::dispatchQueuedEvents() {
    for (;;) {
        std::pair<std::string, std::string> next;
        {
            ScopedLock guard(queuedEventsLock_);
            if (queuedEvents_.empty()) return;
            next = std::move(queuedEvents_.front());
            queuedEvents_.pop_front();
        }
        JEvent event(next.first, this, next.second);
        EventDispatcher::instance().dispatch(&event);
    }
}

bool Application::isMainThread() const { return std::this_thread::get_id() == mainThread_; }

void Application::setSecondsClock(SecondsClock clock) { secondsClock_ = clock; }

int64_t Application::currentSeconds() const {
    return secondsClock_ ? secondsClock_() : ofGetUnixTime();
}

void Application::loadModules(AppModule::LoadStage stage) {
    for (const std::unique_ptr<AppModule>& module : modules_) module->load(*this, stage);
}

void Application::showMainMenu() {
    if (changeWidgetController_.getCurrentName() == kStartLayout) return;
    changeWidgetController_.changeWidget(kStartLayout, std::string());
}

// --- language, quotes, fonts ---------------------------------------------------------------------

void Application::applyLanguage() {
    if (!localization_) return;
    std::string language = config_ ? config_->getString("options_language") : std::string();
    fontCharacters_.clear();
    utf8::split(fontCharacters_, kBuiltInCharacters);
    language = localization_->resolveLanguage(language);
    const std::set<std::string> available = localization_->listLanguages();
    if (!available.count(language)) {
        if (available.count(kDefaultLanguage))
            language = kDefaultLanguage;
        else if (!available.empty())
            language = *available.begin();
    }
    localization_->setLanguage(language, fontCharacters_);
    // the pictures with words of that language from now on
    ScopedLock guard(picturesLock_);
    picturesLanguage_ = language;
    languagePictures_.clear();
}

void Application::loadQuotesAndMessages() {
    quotes_.clear();
    if (!localization_) return;
    const std::string folder = localization_->currentLanguageFolder();
    if (folder.empty()) return;
    Quotes::loadTable(folder + "/quotes.txt", fontCharacters_, quotes_, false);
    Quotes::loadKeyTable(folder + "/messages.txt", fontCharacters_, quotes_, false);
    for (const std::string& name : listFolder(folder)) {
        if (endsWith(name, "_quotes.txt"))
            Quotes::loadTable(folder + "/" + name, fontCharacters_, quotes_, true);
        else if (endsWith(name, "_messages.txt"))
            Quotes::loadKeyTable(folder + "/" + name, fontCharacters_, quotes_, true);
    }
}

void Application::reloadFonts() {
    GlyphIndexMap* glyphs = new GlyphIndexMap(utf8::join(fontCharacters_));
    GlyphIndexMap::setCurrent(glyphs);
    glyphs->release();
    if (fontManager_ && localization_) fontManager_->setLanguage(localization_->currentLanguage());
}

// --- saves ---------------------------------------------------------------------------------------

void Application::convertSaves(bool afterRestore) {
    // the game's saves (the modules convert them)
    for (const std::unique_ptr<AppModule>& module : modules_) module->convertSaves(*this, afterRestore);
    // kids-safe mode without a PIN is switched off
    if (config_ && config_->getInt("options_pin_code") == -1 && config_->getBool("options_kids_safe")) {
        config_->setBool("options_kids_safe", false);
        config_->save();
    }
}
