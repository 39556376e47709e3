#pragma once
// The base of every modal box: a widget that a host (a page, or the application's overlay)
// puts on screen through its DialogLayoutDelegate and takes off again. The host only
// references it; the owner that queued it keeps it.
#include "gui/Widget.h"

class Dialog : public Widget {
public:
    Dialog() = default;
    explicit Dialog(const std::string& name) : Widget(name) {}
};
