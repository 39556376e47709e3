/*
 * Keeps the banner list: parse fills it from XML, getNextBanner hands out copies in turn, and save
 * writes it back with the click times. banners_ holds the records by id, while order_ and
 * orderEntries_ give the showing order, with orderEntries_ pointing into banners_. Remote pictures
 * are fetched by downloads_ into files named after the address, and getNextBanner gives out that
 * file's path whether or not it is there yet. A picture found missing rests its banner until
 * update reports the download.
 */
#include "online/FeaturedManager.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "app/Application.h"
#include "app/Device.h"
#include "graphics/ImageManager.h"
#include "graphics/ScreenScale.h"
#include "ofLog.h"
#include "ofxHttpUtils.h"
#include "utils/AtomicFile.h"
#include "utils/Md5.h"
#include "utils/ResourceAccess.h"
#include "utils/StringUtils.h"
#include "utils/WallClock.h"
#include "utils/XmlUtils.h"

namespace {

// A click time as written: a decimal number of seconds; one beyond the 64-bit range (or a
// negative one, which the unsigned reading turns into one) lies after any now.
int64_t featuredClick(const char* text) {
    // strtoull sets errno only on an error, so an old ERANGE must be cleared first. "-5" wraps to
    // a huge value and becomes INT64_MAX, and text without digits gives 0.
    errno = 0;
    const unsigned long long value = std::strtoull(text, nullptr, 10);
    if (errno == ERANGE || value > static_cast<unsigned long long>(INT64_MAX)) return INT64_MAX;
    return static_cast<int64_t>(value);
}

// The path part of an address (before "?" or "#").
std::string featuredPathPart(const std::string& address) {
    const std::size_t end = address.find_first_of("?#");
    return end == std::string::npos ? address : address.substr(0, end);
}

// The picture extension of an address in lower case ("png", "jpg", "jpeg"); empty otherwise.
std::string featuredExtension(const std::string& address) {
    const std::string path = featuredPathPart(address);
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    const std::string ext = toLower(path.substr(dot + 1));
    if (ext == "png" || ext == "jpg" || ext == "jpeg") return ext;
    return std::string();
}

// The "@<digits>x" right before the last "." of the address (where scaledImageName puts it).
std::size_t featuredScaleMark(const std::string& address, std::size_t& length) {
    length = 0;
    const std::size_t dot = address.rfind('.');
    if (dot == std::string::npos || dot < 3 || address[dot - 1] != 'x') return std::string::npos;
    std::size_t i = dot - 1;
    std::size_t digits = 0;
    while (i > 0 && std::isdigit(static_cast<unsigned char>(address[i - 1]))) {
        --i;
        ++digits;
    }
    if (digits == 0 || i == 0 || address[i - 1] != '@') return std::string::npos;
    length = dot - (i - 1);
    return i - 1;
}

std::string featuredDocumentPath(const std::string& name) {
    Application* app = Application::instance();
    return app ? app->altDocumentPath(name) : name;
}

// The banner list as this manager writes it is a few kilobytes: a larger file is not read.
const std::size_t kMaxListFileBytes = 1u << 20;

bool featuredReadFile(const std::string& path, std::string& out) {
    out.clear();
    // Limits the read while it is in scope. The size is tested again afterwards, and on failure
    // the caller gets an empty text, never a part of the file.
    resource_access::FileReadBound bound(kMaxListFileBytes);
    Device* device = Device::instance();
    const bool read = device ? device->readFile(path, out) : resource_access::readFileFromDisk(path, out);
    if (read && out.size() <= kMaxListFileBytes) return true;
    out.clear();
    return false;
}

bool featuredWriteFile(const std::string& path, const std::string& text) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // An error here is not looked at, because the write below then fails and logs the reason.
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    std::string why;
    if (!writeFileAtomically(path, text, &why)) {
        ofLog(OF_ERROR, "featured: %s not written: %s", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

// The fallback serves only a missing attribute; one that is present but holds no number reads as
// 0.
int32_t featuredInt(const TiXmlElement* element, const char* name, int32_t fallback) {
    const char* text = element->Attribute(name);
    if (!text) return fallback;
    return static_cast<int32_t>(std::strtol(text, nullptr, 10));
}

std::string featuredText(const TiXmlElement* element, const char* name) {
    const char* text = element->Attribute(name);
    return text ? std::string(text) : std::string();
}

// A picture's scaled address answered with a 4xx status: its plain address is asked.
bool featuredFallsBack(int status) { return status >= 400 && status <= 499; }

// Counts direct children only, which is how parse finds out at which level the banners stand.
int countBanners(const TiXmlNode* level) {
    int count = 0;
    if (!level) return 0;
    for (const TiXmlElement* e = level->FirstChildElement("banner"); e; e = e->NextSiblingElement("banner")) ++count;
    return count;
}

}  // namespace

// "https" passes through its first four letters, and a local file such as "httpicon.png" is kept
// out by the missing "://".
bool isRemoteImage(const std::string& name) {
    return name.compare(0, 4, "http") == 0 && name.find("://") != std::string::npos;
}

bool isAllowedImageAddress(const std::string& address) {
    if (address.empty() || featuredExtension(address).empty()) return false;
    // The cast keeps bytes from 0x80 up from turning negative where char is signed, which would
    // refuse them along with the control characters.
    for (char c : address)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    // plain http only from this machine, by the host the client really connects to
    return ofxHttpUtils::isSecureOrLocalAddress(address);
}

std::string scaledImageName(const std::string& name, float baseFactor) {
    // Written as a negation so that a NaN factor also leaves the name alone.
    if (!(baseFactor > 1.0f)) return name;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return name;
    char mark[32];
    std::snprintf(mark, sizeof mark, "@%lux", static_cast<unsigned long>(baseFactor));
    return name.substr(0, dot) + mark + name.substr(dot);
}

std::string scaledImageName(const std::string& name) { return scaledImageName(name, ScreenScale::instance().baseFactor); }

// The hash is taken over the address without its scale mark, and the mark is put back behind it.
// Both sizes of a picture thus share one name, <hash>@2x.png and <hash>.png, which lets
// FeaturedImage::loadNextBanner reach the plain file by erasing "@2x". A refused address gives an
// empty path.
std::string localPathForUrl(const std::string& address) {
    if (!isAllowedImageAddress(address)) return std::string();
    std::size_t markLength = 0;
    const std::size_t mark = featuredScaleMark(address, markLength);
    std::string plain = address;
    std::string scale;
    if (mark != std::string::npos) {
        scale = address.substr(mark, markLength);
        plain.erase(mark, markLength);
    }
    return featuredDocumentPath(std::string(FeaturedManager::kImageFolder) + "/" + md5Hex(plain) + scale + "." +
                                featuredExtension(address));
}

// --- the manager -----------------------------------------------------------------------------

FeaturedManager::FeaturedManager() : downloads_(*this, "featured", featuredFallsBack) {}

// Requests report to this manager, which passes answers on to downloads_, so they are cancelled
// while that member still exists.
FeaturedManager::~FeaturedManager() { cancelHttpRequests(); }

int64_t FeaturedManager::now() const {
    if (clock_) return clock_();
    Application* app = Application::instance();
    return app ? app->getNowSeconds() : 0;
}

float FeaturedManager::baseFactor() const {
    // A negative baseFactor_ means none was set, and the screen's own is used.
    return baseFactor_ >= 0.0f ? baseFactor_ : ScreenScale::instance().baseFactor;
}

bool FeaturedManager::loadFromFile() {
    std::string text;
    if (path_.empty() || !featuredReadFile(path_, text)) return false;
    return parse(text, true);
}

bool FeaturedManager::parse(const std::string& text, bool fromFile) {
    TiXmlDocument document;
    if (!parseXmlText(text, &document)) {
        ofLog(OF_WARNING, "featured: the banner list is not XML; kept the list as it was");
        return false;
    }
    // The banners may stand under "Banners", under "result" or directly in the document, as save
    // writes them. The second place is looked at only if the first has no banner.
    const TiXmlNode* level = &document;
    if (const TiXmlElement* root = document.FirstChildElement("Banners")) level = root;
    if (countBanners(level) == 0) {
        level = &document;
        if (const TiXmlElement* result = document.FirstChildElement("result")) level = result;
    }
    if (countBanners(level) == 0) {
        // A valid document without banners empties the list, click times included, and counts as
        // success. orderEntries_ has to go with banners_, or its pointers would dangle.
        order_.clear();
        orderEntries_.clear();
        banners_.clear();
        position_ = 0;
        hasCurrent_ = false;
        return true;
    }
    // banners_ is not cleared here, so a known id keeps its click time and its missing mark when a
    // new list arrives. Records no longer listed remain but are out of the order, so they are
    // neither shown nor saved.
    order_.clear();
    orderEntries_.clear();
    std::vector<std::pair<int32_t, std::string>> pairs;
    for (const TiXmlElement* e = level->FirstChildElement("banner"); e; e = e->NextSiblingElement("banner")) {
        const std::string id = featuredText(e, "id");
        if (id.empty()) continue;
        FeaturedBanner& banner = banners_[id];
        banner.url = featuredText(e, "url");
        banner.id = id;
        banner.target = featuredText(e, "target");
        banner.image = featuredText(e, "image");
        banner.reward = featuredInt(e, "reward", 0);
        // A lower number is shown earlier, and a banner without one comes late: 20, none and 5 are
        // ordered 5, 20, 10000.
        banner.priority = featuredInt(e, "priority", 10000);
        // Click times are taken only from the manager's own file; any other list leaves the stored
        // ones alone.
        if (fromFile) {
            const char* click = e->Attribute("click");
            banner.click = featuredClick(click ? click : "0");
        }
        pairs.emplace_back(banner.priority, id);
    }
    // save writes no priority, only the banners in order. On reading them back all have 10000, and
    // the stable sort is what preserves their order.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const std::pair<int32_t, std::string>& a, const std::pair<int32_t, std::string>& b) {
                         return a.first < b.first;
                     });
    for (const auto& pair : pairs) {
        order_.push_back(pair.second);
        orderEntries_.push_back(&banners_[pair.second]);
    }
    // One past the end makes the next getNextBanner begin with the first banner.
    position_ = order_.size();
    return true;
}

bool FeaturedManager::save() {
    if (path_.empty()) return false;
    TiXmlDocument document;
    for (const std::string& id : order_) {
        const auto found = banners_.find(id);
        if (found == banners_.end()) continue;
        const FeaturedBanner& banner = found->second;
        TiXmlElement element("banner");
        element.SetAttribute("url", banner.url.c_str());
        element.SetAttribute("image", banner.image.c_str());
        element.SetAttribute("id", banner.id.c_str());
        element.SetAttribute("target", banner.target.c_str());
        element.SetAttribute("reward", std::to_string(banner.reward).c_str());
        element.SetAttribute("click", std::to_string(banner.click).c_str());
        // TinyXML inserts a copy, so the element may live on the stack.
        document.InsertEndChild(element);
    }
    TiXmlPrinter printer;
    printer.SetIndent("");
    document.Accept(&printer);
    return featuredWriteFile(path_, printer.Str());
}

FeaturedBanner FeaturedManager::getNextBanner() {
    // Cleared first, so that when nothing can be shown a click or a missing mark does not land on
    // the previous banner.
    hasCurrent_ = false;
    if (banners_.empty()) return FeaturedBanner();
    if (position_ >= order_.size()) position_ = 0;
    if (order_.empty()) return FeaturedBanner();
    const int64_t current = now();
    // The search makes one round at most: with three banners and start 2 it tries 2, 0 and 1, then
    // stops on coming back to 2.
    const std::size_t start = position_;
    FeaturedBanner* chosen = nullptr;
    bool restarted = false;
    for (;;) {
        FeaturedBanner& banner = *orderEntries_[position_];
        // a press after now (a clock set back before it, or a time no clock reaches): the rest
        // starts again from now, and is kept, or every start would rest the banner anew
        const int64_t click = wallclock::stampNotAfter(banner.click, current);
        if (click != banner.click) {
            banner.click = click;
            restarted = true;
        }
        if (wallclock::secondsSince(banner.click, current) > kRestSeconds && !banner.imageMissing) {
            chosen = &banner;
            break;
        }
        position_ = (position_ + 1) % order_.size();
        if (position_ == start) break;
    }
    // Saved once after the search, however many click times were reset.
    if (restarted) save();
    if (!chosen) return FeaturedBanner();
    currentId_ = chosen->id;
    hasCurrent_ = true;
    // Only the copy gets the local path. The record keeps the original address, which save writes
    // and update compares with finished downloads.
    FeaturedBanner copy = *chosen;
    ++position_;
    if (isRemoteImage(copy.image)) {
        copy.image = localPathForUrl(scaledImageName(copy.image, baseFactor()));
    } else {
        // the resolution folders in the image cache's order: the first that has the picture
        Application* app = Application::instance();
        ImageManager* images = app ? app->getImageManager() : nullptr;
        // Without a match in any folder the path of variant 0 stays, and the widget finds out that
        // the file is missing.
        std::string path = app ? app->imagePath(copy.image, 0) : copy.image;
        for (int v = 0; images && v < images->getVariantCount(); ++v) {
            std::error_code error;
            const std::string candidate = app->imagePath(copy.image, v);
            if (std::filesystem::is_regular_file(candidate, error)) {
                path = candidate;
                break;
            }
        }
        copy.image = path;
    }
    return copy;
}

// Looks the banner up by id each time, so the result is null once the list has been emptied. The
// pointer leads into banners_ and should not be kept across a parse.
FeaturedBanner* FeaturedManager::currentBanner() {
    if (!hasCurrent_) return nullptr;
    const auto found = banners_.find(currentId_);
    return found == banners_.end() ? nullptr : &found->second;
}

void FeaturedManager::onBannerClicked() {
    if (banners_.empty()) return;
    FeaturedBanner* banner = currentBanner();
    if (!banner) return;
    // the time of this press, also when the clock was set back before the last one
    banner->click = now();
    // Written at once, so the rest also holds after a restart.
    save();
}

void FeaturedManager::downloadImages() {
    std::map<std::string, std::string> wanted;
    for (const auto& entry : banners_) {
        const std::string& image = entry.second.image;
        if (!isRemoteImage(image)) continue;
        if (!isAllowedImageAddress(image)) {
            ofLog(OF_WARNING, "featured: picture address refused (https and .png, .jpg or .jpeg only)");
            continue;
        }
        wanted.emplace(scaledImageName(image, baseFactor()), image);
    }
    downloads_.start(wanted);
}

void FeaturedManager::onResponse(ofxHttpResponse& response) { downloads_.onResponse(response); }

void FeaturedManager::onError(ofxHttpResponse& response) { downloads_.onError(response); }

std::map<std::string, std::string> FeaturedManager::pendingDownloads() { return downloads_.pending(); }

void FeaturedManager::update() {
    for (const std::string& plain : downloads_.update()) {
        for (auto& entry : banners_) {
            if (entry.second.image == plain) {
                // The widget may have marked the banner while its picture was still on the way;
                // from here on getNextBanner can choose it again.
                entry.second.imageMissing = false;
                break;
            }
        }
    }
}

void FeaturedManager::stopDownloads() {
    // Cancelled before the clearing, since answers are passed on to downloads_.
    cancelHttpRequests();
    downloads_.clear();
}
