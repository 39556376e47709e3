/*
 * Fills a game's banner and its page from the catalogue, and keeps account of the cached pictures
 * both of them show. Each screen looks its game up in prepare, finds child widgets by name and
 * passes pictures through its own UniverseImageSlots, which remembers what each view took from the
 * cache. The banner rebuilds on every catalogue update; the page reads its game once per prepare
 * and afterwards only runs bounce waves from update. unload has to follow prepare, since it drops
 * listener, effects and pictures.
 */
#include "online/UniverseScreens.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/Application.h"
#include "app/Device.h"
#include "app/MessageLists.h"
#include "effects/ActionScale.h"
#include "effects/ActionWait.h"
#include "graphics/ImageManager.h"
#include "graphics/ScalingImage.h"
#include "graphics/ScreenScale.h"
#include "gui/EffectorChain.h"
#include "gui/Easing.h"
#include "core/EventDispatcher.h"
#include "gui/JButton.h"
#include "gui/JImage.h"
#include "gui/Label.h"
#include "ofLog.h"
#include "ofxHttpUtils.h"
#include "online/BannersModule.h"
#include "online/FeaturedManager.h"
#include "utils/StringUtils.h"

namespace {

std::string universeNumbered(const char* format, unsigned long n) {
    char name[48];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

JButton* universeButton(Widget* root, const std::string& name) {
    return root ? dynamic_cast<JButton*>(root->findChild(name, true)) : nullptr;
}

// The scale mark of the current factor ("@2x"), empty at factor 1.
std::string universeScaleMark(float factor) {
    if (!(factor > 1.0f)) return std::string();
    return universeNumbered("@%lux", static_cast<unsigned long>(factor));
}

}  // namespace

// --- pictures --------------------------------------------------------------------------------

void UniverseImageSlots::release(const Slot& slot) {
    // Only the cache is told here. The caller must remove the slot as well, or the same picture
    // would be given back twice.
    if (slot.name.empty()) return;
    if (ImageManager* images = JImage::imageManager()) images->releaseImage(slot.name, slot.raw);
}

// The map key is a bare address, so the slot's Watch decides whether the widget still exists. If a
// new widget has taken the address of a destroyed one, clearImage is skipped but the old picture
// is still given back.
void UniverseImageSlots::drop(JImage* view) {
    const auto old = slots_.find(view);
    if (old == slots_.end()) return;
    if (old->second.view) view->clearImage();
    release(old->second);
    slots_.erase(old);
}

// An empty uri or a missing child returns before drop, so the picture already shown stays; clear
// is the way to remove it. Otherwise the old picture goes first, even if no new one can be had.
void UniverseImageSlots::set(Widget* root, const std::string& child, const UniverseImage& image) {
    if (image.uri.empty() || !root) return;
    JImage* view = Widget::findImage(root, child, true);
    if (!view) return;
    drop(view);
    ImageManager* images = JImage::imageManager();
    // a downloaded file not there yet is not asked for: the cache would keep the failure
    std::error_code missing;
    // Resource names are no file paths and skip the check. With the error_code argument a failing
    // query counts as not present instead of throwing.
    const bool present = !image.remote || std::filesystem::is_regular_file(image.uri, missing);
    ScalingImage* picture = images && present ? images->getImage(image.uri, false, image.remote) : nullptr;
    if (picture) {
        slots_[view] = Slot{image.uri, image.remote, view->existence()};
        // The scale comes from the file and shrink factors, not from the previous scale, so
        // setting a cached picture again does not enlarge it twice. With both at 1 and a factor of
        // 2 it becomes 2.
        const float factor = ScreenScale::instance().baseFactor;
        const std::string mark = universeScaleMark(factor);
        // a plain file stands in for its high-resolution twin at the same logical size
        if (image.remote && !mark.empty() && image.uri.find(mark) == std::string::npos)
            picture->scale = picture->fileFactor * picture->shrinkFactor * factor;
    }
    view->setImage(picture);
    view->setAutoSize(true);
    view->fitToImage(false);
}

void UniverseImageSlots::clear(Widget* root, const std::string& child) {
    JImage* view = root ? Widget::findImage(root, child, true) : nullptr;
    if (!view) return;
    drop(view);
    view->clearImage();
}

// A view may be gone already, so its Watch is asked before it is touched. A living view lets go of
// the picture before the cache gets it back.
void UniverseImageSlots::releaseAll() {
    for (const auto& slot : slots_) {
        if (slot.second.view) slot.first->clearImage();
        release(slot.second);
    }
    slots_.clear();
}

void setUniverseImage(Widget* root, const std::string& child, const UniverseImage& image, UniverseImageSlots& slots) {
    slots.set(root, child, image);
}

// --- the banner widget -----------------------------------------------------------------------

UniverseGameWidget::UniverseGameWidget() = default;

UniverseGameWidget::~UniverseGameWidget() {
    if (listeningTo_) listeningTo_->removeListener(this);
    slots_.releaseAll();
}

UniverseManager* UniverseGameWidget::manager() const { return manager_ ? manager_ : BannersModule::universe(); }

// The first rebuild shows what the catalogue already has. listeningTo_ keeps the catalogue
// subscribed to, because manager() may answer with another one by the time of unload.
void UniverseGameWidget::prepare() {
    Widget::prepare();
    rebuild();
    if (UniverseManager* catalogue = manager()) {
        catalogue->addListener(this);
        listeningTo_ = catalogue;
    }
}

// Listening ends before the pictures are released: a later update would rebuild and take them from
// the cache again.
void UniverseGameWidget::unload() {
    if (listeningTo_) listeningTo_->removeListener(this);
    listeningTo_ = nullptr;
    slots_.releaseAll();
    Widget::unload();
}

void UniverseGameWidget::onUniverseUpdated() { rebuild(); }

// Runs again on every update, so each step must bear repeating. An invalid game only hides the
// widget; pictures taken earlier stay held until unload or replacement.
void UniverseGameWidget::rebuild() {
    UniverseManager* catalogue = manager();
    const UniverseGame game = catalogue ? catalogue->getGame(getName()) : UniverseGame();
    if (!game.valid) {
        setVisible(false);
        return;
    }
    setVisible(true);
    slots_.set(this, "baner_img", game.banner);
    // For a list of types 0, 1, 2 the walk from the end gives "but2" to type 2, passes over type 1
    // and gives "but1" to type 0. The number goes down even when the widget lacks that button.
    int n = 2;
    int others = 0;
    for (auto it = game.buttons.rbegin(); it != game.buttons.rend(); ++it) {
        const UniverseButton& button = *it;
        if (button.type == 0 || button.type == 2) {
            if (JButton* view = universeButton(this, universeNumbered("but%lu", static_cast<unsigned long>(n)))) {
                // Without clearing, each rebuild would add the commands again and one click would
                // run them several times.
                view->clearClickCommands();
                view->addClickCommand("url", button.click, std::string());
                view->addClickCommand("send_univers_banner_stat", button.id, std::string());
            }
            if (n >= 0) slots_.set(this, universeNumbered("but%lu_img", static_cast<unsigned long>(n)), button.image);
            --n;
        } else if (!button.image.uri.empty()) {
            ++others;
        }
    }
    // The count only decides whether to look for icons at all. k moves on for placed icons alone,
    // so the "pl" names are filled without gaps.
    if (others > 0 && findChild("platforms", true)) {
        unsigned long k = 0;
        for (auto it = game.buttons.rbegin(); it != game.buttons.rend() && k <= 10; ++it) {
            if (it->type != 1 || it->image.uri.empty()) continue;
            slots_.set(this, universeNumbered("pl%lu", k), it->image);
            ++k;
        }
    }
}

// --- the page --------------------------------------------------------------------------------

const char* const UniverseGameLayout::kGameWords[5] = {"tesselzorvan", "tesselbrixt", "tesselmirrak",
                                                       "tesselhalvern", "tesselwisklings"};

UniverseGameLayout::UniverseGameLayout() = default;

UniverseGameLayout::~UniverseGameLayout() { slots_.releaseAll(); }

UniverseManager* UniverseGameLayout::manager() const { return manager_ ? manager_ : BannersModule::universe(); }

// The result is null when the page lacks the chosen column, even if the other one exists, so
// callers need a fallback or a test.
Widget* UniverseGameLayout::shownColumn(const char* one, const char* two, bool twoColumns) {
    Widget* first = findChild(one, true);
    Widget* second = findChild(two, true);
    if (first) first->setVisible(!twoColumns);
    if (second) second->setVisible(twoColumns);
    return twoColumns ? second : first;
}

void UniverseGameLayout::prepare() {
    Layout::prepare();
    sinceBounce_ = 0;
    effects_.clear();
    lastWave_.clear();
    const Watch self = watch();
    Application* app = Application::instance();
    std::string key;
    if (app) {
        MessageLists& lists = app->getMessageLists();
        key = lists.pop("game_id");
        const std::string bannerId = lists.pop("baner_id");
        if (!bannerId.empty()) {
            const std::string bannerUrl = lists.pop("baner_url");
            const std::string lower = toLower(bannerId);
            bool matched = false;
            // The first word found wins: an id "Promo_TesselBrixt" matches index 1 and gives
            // "uni_game2", which replaces the key from "game_id".
            for (unsigned long i = 0; i < 5 && !matched; ++i) {
                if (lower.find(kGameWords[i]) == std::string::npos) continue;
                key = universeNumbered("uni_game%lu", i + 1);
                matched = true;
            }
            // the banner's link comes from the server: only a web address is opened
            if (!matched && !ofxHttpUtils::isWebAddress(bannerUrl))
                ofLog(OF_WARNING, "universe: a banner link that is no http or https address was not opened");
            else if (!matched)
                if (Device* device = Device::instance()) device->openURL(bannerUrl);
        }
    }
    UniverseManager* catalogue = manager();
    game_ = catalogue ? catalogue->getGame(key) : UniverseGame();
    // A local copy: listeners get a pointer to it, and game_ would vanish with the page if one of
    // them destroyed it. For the same reason self is tested right after the event.
    const std::string shownId = game_.id;
    EventDispatcher::instance().post("event_open_game_universe", nullptr, &shownId);
    if (!self) return;

    slots_.set(this, "logo_up", game_.gameImage);
    slots_.set(this, "logo_bottom", game_.gameImage2);

    // Five buttons stay in one column, six take two. The count includes type 2 buttons, even those
    // the platforms loop below leaves out.
    const bool twoColumns = game_.buttons.size() > 5 && findChild("platforms_2col", true) != nullptr;
    Widget* desc = shownColumn("desc_1col", "desc_2col", twoColumns);
    Widget* screenshots = shownColumn("screenshots_1col", "screenshots_2col", twoColumns);
    platforms_ = shownColumn("platforms_1col", "platforms_2col", twoColumns);

    const bool hasMain = findChild("mainbut", true) != nullptr;
    if (hasMain) {
        for (auto it = game_.buttons.rbegin(); it != game_.buttons.rend(); ++it) {
            if (it->type != 2) continue;
            JButton* main = universeButton(this, "but_main_1");
            if (main) main->clearClickCommands();
            // set does nothing for an empty uri, so without this clear an earlier game's picture
            // could remain.
            slots_.clear(this, "but_img_main_1");
            slots_.set(this, "but_img_main_1", it->image2);
            if (main) {
                if (main->fitToChildren(false)) main->fitToChildrenUpwards();
                main->addClickCommand("url", it->click, std::string());
            }
            break;
        }
    }

    Widget* descRoot = desc ? desc : this;
    slots_.set(descRoot, "icon", game_.icon);
    const std::string* texts[4] = {&game_.desc1, &game_.desc2, &game_.desc3, &game_.desc4};
    for (unsigned long i = 0; i < 4; ++i)
        if (Label* label = Widget::findLabel(descRoot, universeNumbered("desc%lu", i + 1), true))
            label->setText(false, *texts[i]);

    // both arrangements are reset (a page without them: the whole page)
    Widget* columns[2] = {findChild("platforms_1col", true), findChild("platforms_2col", true)};
    if (!columns[0] && !columns[1]) columns[0] = this;
    // An earlier game may have used the other arrangement, so both are emptied. Buttons are hidden
    // here and the platforms loop shows those it fills.
    for (Widget* column : columns) {
        if (!column) continue;
        for (unsigned long n = 1; n <= 10; ++n) {
            slots_.clear(column, universeNumbered("pl%lu", n));
            if (JButton* button = universeButton(column, universeNumbered("bpl%lu", n))) {
                button->clearClickCommands();
                button->setVisible(false);
            }
        }
    }
    Widget* shotsRoot = screenshots ? screenshots : this;
    unsigned long shot = 1;
    for (const UniverseImage& image : game_.screenshots)
        slots_.set(shotsRoot, universeNumbered("screenshot%lu", shot++), image);

    if (platforms_) {
        unsigned long n = 1;
        for (const UniverseButton& button : game_.buttons) {
            // Skipping leaves n alone, so the numbers stay dense: types 1, 2, 1 fill "pl1" and
            // "pl2".
            if (hasMain && button.type == 2) continue;
            slots_.set(platforms_, universeNumbered("pl%lu", n), button.image2);
            if (JButton* view = universeButton(platforms_, universeNumbered("bpl%lu", n))) {
                view->clearClickCommands();
                view->addClickCommand("url", button.click, std::string());
                view->addClickCommand("send_univers_banner_stat", button.id, std::string());
                view->setVisible(true);
            }
            ++n;
        }
        if (Widget* left = platforms_->findChild("left_platforms", true)) left->fitToChildren(false);
        if (Widget* right = platforms_->findChild("right_platforms", true)) right->fitToChildren(false);
    }
}

// The effects go first because their steps point at the buttons. A null platforms_ keeps update
// from starting another wave.
void UniverseGameLayout::unload() {
    effects_.clear();
    lastWave_.clear();
    slots_.releaseAll();
    platforms_ = nullptr;
    Layout::unload();
}

void UniverseGameLayout::onFocusLost() { setPendingCommand("back"); }

// Chains the wait and four scale steps of 100 ms, so a delay of 200 ends at 600 ms. The sizes
// begin and end at 1, which leaves the button unchanged after each wave.
void UniverseGameLayout::bounce(Widget* button, double delayMs) {
    if (!button) return;
    EffectorChain* chain = new EffectorChain();
    chain->add(new ActionWait(delayMs));
    const float sizes[5] = {1.0f, 1.1f, 1.0f, 1.1f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        ActionScale* step = new ActionScale(ofPoint(sizes[i], sizes[i], 1), ofPoint(sizes[i + 1], sizes[i + 1], 1));
        step->duration = kBounceStepMs;
        step->easing = &easing::sinDiminish;
        step->setTarget(button);
        chain->add(step);
    }
    effects_.add(chain, true);
    lastWave_[button->getName()] = delayMs;
}

// Needs platforms_ to be set: update tests it before calling. Buttons that are not found arrive in
// bounce as null and are ignored there.
void UniverseGameLayout::bounceWave() {
    lastWave_.clear();
    double d = 0;
    if (Widget* main = findChild("but_main_1", true)) {
        bounce(main, kBounceStepMs);
        d = 1;
    }
    const unsigned long count = static_cast<unsigned long>(game_.buttons.size());
    if (count > 5 && findChild("platforms_2col", true)) {
        // Odd numbers come first, then even ones: with 6 buttons c runs 1, 3, 5, then 7 exceeds
        // the count and becomes 2, then 4 and 6. Delays rise from 100 to 600 ms.
        unsigned long c = 1;
        for (unsigned long s = 1; s <= count; ++s) {
            bounce(platforms_->findChild(universeNumbered("bpl%lu", c), true), static_cast<double>(s) * kBounceStepMs);
            c += 2;
            if (c > count) c = 2;
        }
    } else {
        // d puts the row one step behind the main button: button 1 starts at 200 ms with it, at
        // 100 ms without.
        for (unsigned long i = 1; i <= count; ++i)
            bounce(platforms_->findChild(universeNumbered("bpl%lu", i), true),
                   (static_cast<double>(i) + d) * kBounceStepMs);
    }
}

void UniverseGameLayout::update(double& elapsed) {
    const CallScope scope;
    const Watch self = watch();
    Layout::update(elapsed);
    if (!self) return;
    sinceBounce_ += elapsed;
    // The counter restarts from 0 and carries nothing over, so one very long frame starts one
    // wave, not several.
    if (platforms_ && !platforms_->children().empty() && sinceBounce_ > kBounceIntervalMs) {
        sinceBounce_ = 0;
        bounceWave();
    }
    // A copy, so that the effects cannot change the caller's elapsed time.
    double frame = elapsed;
    effects_.update(frame);
}
