/*
 * Keeps a page as large as the logical screen and sends pointer input to its own widget tree or,
 * while a dialog is shown, to the last entry of shownDialogs_. showDialog puts a dialog both among
 * the children and in that list; hideDialog and removeChild take it out of both. Code that runs
 * after a call which may delete the page is guarded by a Watch.
 */
#include "gui/Layout.h"

#include <algorithm>

#include "graphics/ScreenScale.h"
#include "gui/Dialog.h"
#include "gui/GuiServices.h"
#include "gui/JButton.h"

namespace {

ofRectangle screenFrame() {
    const ScreenScale& screen = ScreenScale::instance();
    return ofRectangle(0, 0, static_cast<float>(screen.logicalWidth), static_cast<float>(screen.logicalHeight));
}

}  // namespace

Layout::Layout() { setFrame(screenFrame()); }

Layout::~Layout() = default;

void Layout::loadXml(const std::string& basePath, TiXmlElement* element) {
    setFrame(screenFrame());
    Widget::loadXml(basePath, element);
}

// The list must not be empty, since back() on an empty list is undefined; the callers here test
// that first. The inverse of the parent's global transform undoes its placement: under a parent
// moved by (100, 50) and not scaled, the point (120, 80) becomes (20, 30).
ofPoint Layout::toTopDialogSpace(const ofPoint& point) const {
    Widget* parent = shownDialogs_.back()->getParent();
    if (!parent) return point;
    return WidgetTransform::apply(WidgetTransform::inverse(globalTransform(parent)), point);
}

bool Layout::touchDown(const ofPoint& point) {
    if (shownDialogs_.empty()) return Widget::touchDown(point);
    return shownDialogs_.back()->touchDown(toTopDialogSpace(point));
}

void Layout::touchMoved(const ofPoint& point) {
    if (shownDialogs_.empty()) {
        Widget::touchMoved(point);
        return;
    }
    shownDialogs_.back()->touchMoved(toTopDialogSpace(point));
}

void Layout::touchUp(const ofPoint& point) {
    if (shownDialogs_.empty()) {
        Widget::touchUp(point);
        return;
    }
    // the release may click a button of the dialog, and the click may delete this page
    const Watch self = watch();
    shownDialogs_.back()->touchUp(toTopDialogSpace(point));
    if (self) touchUpHandled_ = true;
}

bool Layout::mouseMoved(const ofPoint& point) {
    if (shownDialogs_.empty()) return Widget::mouseMoved(point);
    return shownDialogs_.back()->mouseMoved(toTopDialogSpace(point));
}

bool Layout::mouseScrolled(const ofPoint& amounts) {
    if (shownDialogs_.empty()) return Widget::mouseScrolled(amounts);
    // The amounts are distances, not a position, so they are passed on unconverted.
    return shownDialogs_.back()->mouseScrolled(amounts);
}

void Layout::update(double& elapsed) {
    const Watch self = watch();
    Widget::update(elapsed);
    if (self) dialogManager_.update(elapsed);
}

void Layout::removeChild(Widget* child) {
    // The entry goes before the base removal, which may delete the child and would leave a
    // dangling pointer in the list. The parent test keeps a dialog listed when the call names a
    // widget that is not a direct child of this page.
    if (child && child->getParent() == this)
        shownDialogs_.remove_if([child](Dialog* dialog) { return static_cast<Widget*>(dialog) == child; });
    Widget::removeChild(child);
}

void Layout::touchUpWithoutDialogs(const ofPoint& point) { Widget::touchUp(point); }

std::string Layout::takeNextLayout() {
    std::string next;
    // The swap leaves nextLayout_ empty, so a second call returns an empty string unless a new
    // name was set in between.
    next.swap(nextLayout_);
    return next;
}

void Layout::onBack() {
    // only the first widget of each name counts, and only when it is a button
    JButton* button = dynamic_cast<JButton*>(findChild("back_main", true));
    if (!button) button = dynamic_cast<JButton*>(findChild("back", true));
    GuiServices& services = GuiServices::get();
    if (!button) {
        services.askExitQuestion();
        return;
    }
    // The question does not replace the press: on "MainMenu" both happen, in this order.
    if (services.currentLayoutName() == "MainMenu") services.askExitQuestion();
    button->press();
}

bool Layout::handleCommand(const std::string&, const std::vector<std::string>&) { return false; }

void Layout::showDialog(Dialog* dialog, int) {
    if (!dialog || getParent()) return;
    addChild(dialog, kDialogZ, true);
    shownDialogs_.push_back(dialog);
}

void Layout::hideDialog(Dialog* dialog, int) {
    if (!dialog) return;
    std::list<Dialog*>::iterator it = std::find(shownDialogs_.begin(), shownDialogs_.end(), dialog);
    if (it == shownDialogs_.end()) return;
    // Leaving the list first means removeChild below finds no entry of this dialog to drop.
    shownDialogs_.erase(it);
    if (Widget* parent = dialog->getParent()) {
        // the dialog's owner keeps it: the parent must not delete it on removal
        bool owned = dialog->isOwned();
        dialog->setOwned(false);
        parent->removeChild(dialog);
        dialog->setOwned(owned);
    }
}
