/*
 * Collects the button children as tabs, becomes their delegate and taps the first; buttonClicked
 * then marks the clicked tab and frees the rest.
 */
#include "gui/TabWidget.h"

void TabWidget::prepare() {
    Widget::prepare();
    // Preparation can run again, so the old list goes first.
    tabs_.clear();
    for (Widget* child : children_) {
        if (JButton* button = dynamic_cast<JButton*>(child)) {
            tabs_.push_back(button);
            button->setDelegate(this);
        }
    }
    if (tabs_.empty()) return;
    JButton* first = tabs_.front();
    const ofRectangle frame = first->getFrame();
    // Touch points are in the parent's space, hence the frame's centre.
    const ofPoint centre(frame.x + frame.width * 0.5f, frame.y + frame.height * 0.5f, 0);
    // the first tab's click may remove the tab (or this widget)
    const Watch tab = first->watch();
    first->touchDown(centre);
    if (tab) first->touchUp(centre);
}

void TabWidget::buttonClicked(JButton* button) {
    if (!button) return;
    for (JButton* tab : tabs_) {
        if (!tab) continue;
        const bool selected = tab == button;
        tab->setEnabled(!selected);
        tab->setState(selected ? "selected" : "");
    }
}
