#pragma once
// A mark for a widget a player presses as a whole, not only through its buttons (a bar that
// judges a tap anywhere on it): whatever keeps clear of controls (a tutorial tip's plate) keeps
// clear of its whole box, as of a button's. Buttons and element pictures count without it.
class PressedWidget {
public:
    virtual ~PressedWidget() = default;
};
