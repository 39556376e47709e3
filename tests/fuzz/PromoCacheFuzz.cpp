// Fuzz target for the promotion cache: the first byte picks what the rest is.
//  - Even: a tree of cached files (one relative name a line, "/" ends a folder) made below
//    "promo_resources/" before an answer with two campaigns is applied. The clean-up must keep
//    the two campaigns' files (and the temporary files of their writes), everything whose name
//    begins with "." and every file outside the cache folder, and delete every other file; no
//    folder without a file stays.
//  - Odd: the bytes are the cached background and logo of a full-screen campaign; the box is
//    shown (its two pictures acquired by their full paths, as the box on screen does) and
//    closed with its middle button, which gives the pictures back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/DownloadManager.h"
#include "driver/FuzzFiles.h"
#include "graphics/ImageManager.h"
#include "gui/JMessageBox.h"
#include "gui/JImage.h"
#include "gui/Label.h"
#include "online/FullscreenPromoOperator.h"
#include "online/PromoManager.h"
#include "platform/linux/FileOps.h"

namespace {

class PromoCacheFuzzDownloads : public DownloadManager {
public:
    void clear() override {}
    void configure(unsigned) override {}
    bool queryFlag() override { return true; }
    void start() override {}
    bool download(const std::string&, const std::string&, DownloadManagerDelegate*) override { return true; }
    bool isDownloadingTo(const std::string&) override { return false; }
    void forgetDelegate(DownloadManagerDelegate*) override {}
};

struct PromoCacheFuzzWorld {
    std::string folder;
    Application app;
    PromoCacheFuzzWorld() : folder(fuzzfiles::makeScratchFolder("qzpromocache")) {
        if (folder.empty()) std::abort();
        std::unique_ptr<ImageManager> images(new ImageManager());
        images->setVariant(0, {"", 1.0f});
        images->setMaxTextureSize(64);
        app.setImageManager(std::move(images));
        Application::setInstance(&app);
        DownloadManager::install(std::unique_ptr<DownloadManager>(new PromoCacheFuzzDownloads));
        linuxfs::writeFile(folder + "/outside.png", "x");
    }
    ~PromoCacheFuzzWorld() {
        Application::setInstance(nullptr);
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
};

PromoCacheFuzzWorld& promoCacheFuzzWorld() {
    static PromoCacheFuzzWorld world;
    return world;
}

const char* const kPromoCacheFuzzAnswer =
    "{\"promo\":[{\"id\":1,\"promo_type\":\"main_menu\",\"content\":[{\"type\":\"file\",\"path\":"
    "\"https://127.0.0.1:1/\",\"filename\":\"a.png\",\"version\":1}]},{\"id\":2,\"promo_type\":\"fullscreen\","
    "\"content\":[{\"type\":\"file\",\"name\":\"fullscreen_promo_background_image\",\"path\":\"https://127.0.0.1:1/\","
    "\"filename\":\"bg.png\",\"version\":3},{\"type\":\"file\",\"name\":\"fullscreen_promo_logo_image\","
    "\"path\":\"https://127.0.0.1:1/\",\"filename\":\"logo.jpg\",\"version\":3},{\"type\":\"url\","
    "\"name\":\"promo_link\",\"url\":\"https://games.test/2\"}]}]}";
const char* const kPromoCacheFuzzKept[] = {"promo_resources/1/1/a.png", "promo_resources/2/3/bg.png",
                                           "promo_resources/2/3/logo.jpg"};

// The name's steps made safe: letters, digits, ".", "_" and "-" only; no "." or ".." step.
std::vector<std::string> promoCacheFuzzSteps(const std::string& line) {
    std::vector<std::string> steps;
    std::string step;
    for (std::size_t i = 0; i <= line.size() && steps.size() < 4; ++i) {
        const char c = i < line.size() ? line[i] : '/';
        if (c == '/') {
            if (!step.empty() && step != "." && step != "..") steps.push_back(step);
            step.clear();
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                   c == '_' || c == '-') {
            if (step.size() < 24) step += c;
        }
    }
    return steps;
}

void promoCacheFuzzTree(const std::string& root, const std::string& text) {
    std::size_t start = 0;
    for (int lines = 0; lines < 12 && start < text.size(); ++lines) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const std::vector<std::string> steps = promoCacheFuzzSteps(line);
        if (steps.empty()) continue;
        std::string path = root + "/promo_resources";
        for (std::size_t i = 0; i + 1 < steps.size(); ++i) path += "/" + steps[i];
        std::error_code error;
        if (!line.empty() && line.back() == '/') {
            std::filesystem::create_directories(path + "/" + steps.back(), error);
        } else {
            std::filesystem::create_directories(path, error);
            if (!std::filesystem::is_directory(path + "/" + steps.back(), error))
                linuxfs::writeFile(path + "/" + steps.back(), "cached");
        }
    }
}

// Whether any step of the path below the cache folder begins with ".".
bool promoCacheFuzzDotted(const std::filesystem::path& relative) {
    for (const auto& step : relative)
        if (!step.empty() && step.string()[0] == '.') return true;
    return false;
}

void promoCacheFuzzCleanUp(PromoCacheFuzzWorld& world, const std::string& text) {
    const std::string root = world.folder;
    for (const char* kept : kPromoCacheFuzzKept) {
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(root + "/" + kept).parent_path(), error);
        linuxfs::writeFile(root + "/" + kept, "kept");
    }
    promoCacheFuzzTree(root, text);
    {
        PromoManager manager(root, "https://promo.test/api/?cmd=get_promo&");
        manager.applyServerAnswer(200, kPromoCacheFuzzAnswer);
    }
    if (!linuxfs::exists(root + "/outside.png")) std::abort();
    const std::filesystem::path cache = root + "/promo_resources";
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(cache, error), end; !error && it != end; it.increment(error)) {
        const std::filesystem::path relative = std::filesystem::relative(it->path(), root);
        if (promoCacheFuzzDotted(std::filesystem::relative(it->path(), cache))) continue;
        bool kept = false;
        // a kept file, or what looks like the temporary file of its write under way
        for (const char* name : kPromoCacheFuzzKept)
            kept = kept || relative == name || relative.string().rfind(std::string(name) + ".tmp", 0) == 0;
        if (it->is_regular_file() && !kept) std::abort();  // a stale file stayed
        if (it->is_directory()) {
            // a folder stays only for a kept file or a dot name below it
            bool holds = false;
            std::error_code inner;
            for (std::filesystem::recursive_directory_iterator below(it->path(), inner), stop; !inner && below != stop;
                 below.increment(inner))
                holds = holds || below->is_regular_file() || below->path().filename().string()[0] == '.';
            if (!holds) std::abort();
        }
    }
    for (const char* name : kPromoCacheFuzzKept)
        if (!linuxfs::exists(root + "/" + name)) std::abort();
    std::filesystem::remove_all(cache, error);
}

void promoCacheFuzzBox(PromoCacheFuzzWorld& world, const std::string& bytes) {
    const std::string root = world.folder;
    PromoManager manager(root, "https://promo.test/api/?cmd=get_promo&");
    for (const char* name : kPromoCacheFuzzKept) {
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(root + "/" + name).parent_path(), error);
        linuxfs::writeFile(root + "/" + name, bytes);
    }
    manager.applyServerAnswer(200, kPromoCacheFuzzAnswer);
    {
        FullscreenPromoOperator promotions(manager, nullptr);
        bool presented = false;
        std::vector<std::string> opened;
        promotions.setBoxPresenter([&presented](FullscreenPromoOperator&) { presented = true; });
        promotions.setLinkOpener([&opened](const std::string& link) { opened.push_back(link); });
        promotions.showPromo();
        if (!presented) std::abort();  // both files are there: the box is due
        JMessageBox box(FullscreenPromoOperator::kLayout);
        for (const char* name : {"promo_background_image", "promo_logo_image"}) {
            auto* image = new JImage();
            image->setName(name);
            image->setOwned(true);  // deleted with the box
            box.addChild(image, 1, false);
        }
        auto* message = new Label();
        message->setName("message");
        message->setOwned(true);
        box.addChild(message, 2, true);
        promotions.dialogShown(&box, 0);
        if (manager.holdCount() != 1) std::abort();
        box.result = JMessageBox::ResultMiddle;
        promotions.dialogClosed(&box, 0);
        if (manager.holdCount() != 0 || opened != std::vector<std::string>{"https://games.test/2"}) std::abort();
    }
    world.app.getImageManager()->purgeUnused();
    std::error_code error;
    std::filesystem::remove_all(root + "/promo_resources", error);
    std::filesystem::remove(root + "/" + FullscreenPromoOperator::kPlaylistFile, error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    PromoCacheFuzzWorld& world = promoCacheFuzzWorld();
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0)
        promoCacheFuzzCleanUp(world, rest);
    else
        promoCacheFuzzBox(world, rest);
    return 0;
}
