// Widget operations that reach the button, image and label widgets of the tree.
#include "gui/JButton.h"
#include "gui/JImage.h"
#include "gui/Label.h"
#include "gui/Widget.h"

JImage* Widget::findImage(Widget* widget, const std::string& name, bool recursive) {
    if (!widget) return nullptr;
    return dynamic_cast<JImage*>(widget->findChild(name, recursive));
}

Label* Widget::findLabel(Widget* widget, const std::string& name, bool recursive) {
    if (!widget) return nullptr;
    return dynamic_cast<Label*>(widget->findChild(name, recursive));
}

void Widget::setButtonDelegate(JButtonDelegate* delegate, bool recursive) {
    // a snapshot: a delegate change must not be disturbed by children leaving the list
    const ChildList snapshot = children();
    for (Widget* child : snapshot) {
        if (!child) continue;
        if (JButton* button = dynamic_cast<JButton*>(child)) button->setDelegate(delegate);
        if (recursive) child->setButtonDelegate(delegate, true);
    }
}

bool Widget::collectButtons(std::vector<JButton*>& buttons, bool recursive) {
    for (Widget* child : children()) {
        if (JButton* button = dynamic_cast<JButton*>(child)) buttons.push_back(button);
    }
    if (recursive) {
        for (Widget* child : children())
            if (child) child->collectButtons(buttons, true);
    }
    return !buttons.empty();
}
