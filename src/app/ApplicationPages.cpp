// The Application's pages: the layout manager, the page switching controller as its
// delegate, the back action and the exit question, the page commands, the frame's update and
// drawing, and input given to the current page.
#include <algorithm>
#include <ctime>

#include "app/Application.h"

#include "app/Config.h"
#include "app/MusicManager.h"
#include "app/Device.h"
#include "gui/DialogManager.h"
#include "effects/PostProcess.h"
#include "graphics/ScreenScale.h"
#include "graphics/ofGraphics.h"
#include "gui/Dialog.h"
#include "core/EventDispatcher.h"
#include "gui/Layout.h"
#include "gui/LayoutManager.h"
#include "utils/StringUtils.h"
#include "ofLog.h"

namespace {

const char* const kCurrentLayoutHandler = "cur_layout";
const char* const kLayoutWillChange = "event_layout_will_change";
const char* const kLayoutDidChange = "event_layout_did_change";

// The topmost box a page shows among its own widgets (as the play pages' hint dialog): the
// last one drawn of those shown and not in a queue.
Dialog* topPageDialog(Widget* widget) {
    Dialog* top = nullptr;
    for (Widget* child : widget->children()) {
        if (!child->isVisible()) continue;
        auto* box = dynamic_cast<Dialog*>(child);
        if (box) {
            if (!box->getQueue() && !box->isDismissing()) top = box;
        } else if (Dialog* inner = topPageDialog(child)) {
            top = inner;
        }
    }
    return top;
}

}  // namespace

void Application::loadLayouts(const std::string& listFile) {
    layoutManager_.reset(new LayoutManager());
    layoutManager_->loadLayouts(listFile);
}

Layout* Application::getCurrentLayout() const {
    return layoutManager_ ? layoutManager_->findLayout(changeWidgetController_.getCurrentName()) : nullptr;
}

void Application::changeLayout(const std::string& name, const std::string& transition) {
    std::string target = name;
    if (target == "back") {
        if (!changeWidgetController_.isHistoryEnabled()) return;
        target = ChangeWidgetController::kBackMarker;
    } else if (!hasLayout(target)) {
        reportMissingLayout(target);
        return;
    }
    changeWidgetController_.changeWidget(target, transition);
}

bool Application::hasLayout(const std::string& name) const {
    return layoutManager_ && layoutManager_->hasLayout(name);
}

bool Application::isStandInLayout(const std::string& name) const {
    return layoutManager_ && layoutManager_->isStandIn(name);
}

void Application::reportMissingLayout(const std::string& name) {
    {
        ScopedLock guard(missingLayoutsLock_);
        if (!missingLayouts_.insert(name).second) return;
    }
    ofLog(OF_WARNING, "pages: no page \"%s\" in the page list; the request is passed over", name.c_str());
}

// --- back and the exit question ----------------------------------------------------------------

void Application::reloadScreens() {
    Layout* page = getCurrentLayout();
    if (layoutManager_) layoutManager_->purgeAllExcept(page);
    if (!page) return;
    const Widget::CallScope scope;
    const Watch alive = page->watch();
    page->unload();
    if (alive) page->prepare();
    if (alive) page->activate();
}

void Application::back() {
    if (changeWidgetController_.getState() != ChangeWidgetController::Idle) return;
    // the box on top of the overlay closes first, also one a queue of its own shows there
    // (as the demo advertisement's over the chest box that asked for it)
    Dialog* top = nullptr;
    for (Widget* child : overlay_->children())
        if (auto* shown = dynamic_cast<Dialog*>(child))
            if (shown->isVisible() && !shown->isDismissing()) top = shown;
    if (top && top->getQueue() && top->getQueue() != dialogManager_.get() &&
        top->getQueue()->getCurrentDialog() == top) {
        top->cancel();
        return;
    }
    // a box of the application's own queue closes instead (result 4); the queue's next box
    // that is not shown yet is closed as soon as it is
    if (Dialog* dialog = dialogManager_->getCurrentDialog()) {
        if (dialog->getQueue() == dialogManager_.get()) {
            dialog->cancel();
        } else {
            pendingBack_ = true;
        }
        return;
    }
    Layout* layout = getCurrentLayout();
    if (!layout) return;
    if (layout->getLayoutName() == "Revavi" && !(config_ && config_->getBool("showed_intro"))) return;
    // a box of the page's own queue (the mini game's quest board) closes like the others and
    // keeps the page where it is
    DialogManager& pageBoxes = layout->getDialogManager();
    if (pageBoxes.getCurrent()) {
        Dialog* box = pageBoxes.getCurrentDialog();
        if (box && box->getQueue() == &pageBoxes) box->cancel();
        return;
    }
    // then a box among the page's own widgets, before the page's panes and the page itself
    if (Dialog* box = topPageDialog(layout)) {
        box->cancel();
        return;
    }
    layout->onBack();
}

void Application::applyPendingBack() {
    if (!pendingBack_) return;
    Dialog* dialog = dialogManager_->getCurrentDialog();
    if (!dialog) {
        // the box went without being shown: the back goes with it
        pendingBack_ = false;
        return;
    }
    if (dialog->getQueue() != dialogManager_.get()) return;
    pendingBack_ = false;
    dialog->cancel();
}

void Application::askExitQuestion() {
    Device* device = Device::instance();
    if (device && device->hasSystemExitDialog()) {
        device->showSystemExitDialog();
        return;
    }
    if (exitQuestionShown_) return;
    showExitQuestion();
    exitQuestionShown_ = true;
}

// --- commands ----------------------------------------------------------------------------------

// --- the page controller's delegate ------------------------------------------------------------

void Application::widgetWillChange(ChangeWidgetController*, const std::string& name) {
    Layout* layout = layoutManager_ ? layoutManager_->findLayout(name) : nullptr;
    if (layout) {
        CommandHandler::registerHandler(kCurrentLayoutHandler, layout);
    } else {
        CommandHandler::unregister(kCurrentLayoutHandler, nullptr);
    }
    EventDispatcher::instance().post(kLayoutWillChange, this, layout);
}

void Application::widgetDidChange(ChangeWidgetController*, const std::string& name) {
    Layout* layout = layoutManager_ ? layoutManager_->findLayout(name) : nullptr;
    EventDispatcher::instance().post(kLayoutDidChange, this, layout);
}

Widget* Application::findWidget(ChangeWidgetController*, const std::string& name) {
    return layoutManager_ ? layoutManager_->findLayout(name) : nullptr;
}

Widget* Application::createWidget(ChangeWidgetController*, const std::string& name) {
    return layoutManager_ ? layoutManager_->getLayout(name) : nullptr;
}

int Application::releaseWidget(ChangeWidgetController*, const std::string& name) {
    if (!layoutManager_) return 0;
    layoutManager_->releaseLayout(name);
    return 1;
}

// --- frame -------------------------------------------------------------------------------------

void Application::update(double& delta) {
    // widgets deleted inside go once the whole call has returned
    const Widget::CallScope scope;
    nowSeconds_ = currentSeconds();
    deleteRetiredDialogs();
    // what the loading thread posted for the main thread's listeners
    dispatchQueuedEvents();
    changeWidgetController_.update(delta);
    overlay_->update(delta);
    // work queued for the main thread first; nothing else runs while some is left, nor
    // before loading has finished
    if (runPending(static_cast<unsigned>(std::max(setupBudgetMs_.load(), 0)))) return;
    if (!loaded_) return;
    // a focus change during loading left the loading thread's managers alone until now
    runQueuedFocusWork();
    dialogManager_->update(delta);
    applyPendingBack();
    scheduler_.update(delta);
    for (const std::unique_ptr<AppModule>& module : modules_) module->updateAfterTimers(*this);
    // the remote configuration, every "config_update_time" seconds; 0 (or a value that is no
    // number) switches it off rather than asking in every frame
    configTimerMs_ += delta;
    if (config_) {
        const uint32_t intervalSeconds = config_->getUInt("config_update_time");
        if (intervalSeconds != 0 && configTimerMs_ >= 1000.0 * intervalSeconds) {
            requestRemoteConfig();
            configTimerMs_ = 0;
        }
        if (config_->isDirty()) {
            config_->save();
            config_->clearDirty();
        }
    } else {
        configTimerMs_ = 0;
    }
    if (musicManager_) musicManager_->update(delta);
    for (const std::unique_ptr<AppModule>& module : modules_) module->update(*this, delta);
    launched_ = false;
    resumed_ = false;
    playTimeSeconds_ += static_cast<float>(delta / 1000.0);
}

void Application::draw() {
    const Widget::CallScope scope;
    previousFrameClockMs_.store(frameClockMs_.load());
    frameClockMs_.store(static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC);
    ofSetColor(255, 255, 255, 255);
    ofPushMatrix();
    PostProcess::instance().beginFrame();
    const ScreenScale& screen = ScreenScale::instance();
    if (screen.offsetX != 0 || screen.offsetY != 0)
        ofTranslate(static_cast<float>(screen.offsetX), static_cast<float>(screen.offsetY), 0);
    if (screen.fitScale != 1.0f) ofScale(screen.fitScale, screen.fitScale, 1);
    ofEnableAlphaBlending();
    changeWidgetController_.draw();
    overlay_->draw();
    PostProcess::instance().endFrame();
    ofPopMatrix();
}

// --- input -------------------------------------------------------------------------------------

bool Application::pageTakesInput() {
    ScopedLock guard(changeWidgetController_.getLock());
    return !changeWidgetController_.hasPendingChanges() && !changeWidgetController_.isTransitionRunning();
}

bool Application::touchDown(const ofPoint& point) {
    const Widget::CallScope scope;
    ++inputCount_;
    pointerHeld_ = true;
    lastTouch_ = point;
    // the overlay is offered every event first and keeps it while it shows something
    bool taken = overlay_->touchDown(point);
    if (!overlay_->children().empty()) return taken;
    if (!pageTakesInput()) return false;
    Layout* layout = getCurrentLayout();
    return layout ? layout->touchDown(point) : false;
}

void Application::touchMoved(const ofPoint& point) {
    const Widget::CallScope scope;
    ++inputCount_;
    lastTouch_ = point;
    overlay_->touchMoved(point);
    if (!overlay_->children().empty()) return;
    if (!pageTakesInput()) return;
    if (Layout* layout = getCurrentLayout()) layout->touchMoved(point);
}

void Application::touchUp(const ofPoint& point) {
    const Widget::CallScope scope;
    ++inputCount_;
    pointerHeld_ = false;
    lastTouch_ = point;
    overlay_->touchUp(point);
    if (!overlay_->children().empty()) return;
    if (!pageTakesInput()) return;
    if (Layout* layout = getCurrentLayout()) layout->touchUp(point);
}

bool Application::mouseMoved(const ofPoint& point) {
    const Widget::CallScope scope;
    ++inputCount_;
    lastTouch_ = point;
    bool taken = overlay_->mouseMoved(point);
    if (!overlay_->children().empty()) return taken;
    if (!pageTakesInput()) return false;
    Layout* layout = getCurrentLayout();
    return layout ? layout->mouseMoved(point) : false;
}

bool Application::touchesDown(const std::map<int32_t, ofPoint>& touches) {
    const Widget::CallScope scope;
    ++inputCount_;
    bool taken = overlay_->touchesBegan(touches);
    if (!overlay_->children().empty()) return taken;
    if (!pageTakesInput()) return false;
    Layout* layout = getCurrentLayout();
    return layout ? layout->touchesBegan(touches) : false;
}

void Application::keyPressed(int key) {
    const Widget::CallScope scope;
    if (!overlay_->children().empty()) {
        overlay_->keyPressed(key);
        return;
    }
    if (!pageTakesInput()) return;
    if (Layout* layout = getCurrentLayout()) layout->keyPressed(key);
}

void Application::keyReleased(int key) {
    const Widget::CallScope scope;
    if (!overlay_->children().empty()) {
        overlay_->keyReleased(key);
        return;
    }
    if (!pageTakesInput()) return;
    if (Layout* layout = getCurrentLayout()) layout->keyReleased(key);
}

bool Application::mouseScrolled(const ofPoint& amounts) {
    const Widget::CallScope scope;
    ++inputCount_;
    if (overlay_->mouseScrolled(amounts)) return true;
    if (!pageTakesInput()) return false;
    Layout* layout = getCurrentLayout();
    return layout ? layout->mouseScrolled(amounts) : false;
}
