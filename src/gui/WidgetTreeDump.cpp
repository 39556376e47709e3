/*
 * Turns live widget trees into tab-separated text by a depth-first walk that only appends to one
 * output string. dumpWidgetTree writes the page line and starts appendWidgetLines at each root,
 * which writes its widget's line and then calls itself for the children. Opacity and an outer
 * matrix travel down as arguments, so nothing is kept between calls. Boxes go from local space
 * through the matrices, then through ScreenScale.
 */
#include "gui/WidgetTreeDump.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>
#include <utility>

#include "graphics/ScreenScale.h"
#include "gui/JButton.h"
#include "gui/JImage.h"
#include "gui/DrawnCaption.h"
#include "gui/Label.h"
#include "gui/ScrollView.h"
#include "gui/TipTarget.h"
#include "gui/Widget.h"
#include "gui/WidgetTransform.h"

namespace {

// Control characters become spaces; with spacesToo, spaces become "_".
std::string field(const std::string& text, bool spacesToo) {
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and pass
    // for control characters. Both replacements see the same character, so with spacesToo a tab
    // ends as "_".
    std::string out = text;
    for (char& c : out) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) c = ' ';
        if (spacesToo && c == ' ') c = '_';
    }
    return out;
}

// std::lround has no specified result for NaN or infinity, which the inverse of a singular matrix
// can bring in, so those become 0.
long rounded(float v) { return std::isfinite(v) ? std::lround(v) : 0L; }

// The picture an image widget is to show but has none of (a file missing or unreadable):
// the image's path, or a button state's; "" when it has what it asks for.
std::string missingPicture(Widget* widget, const JButton* button) {
    // A button is judged by its state images alone, and only the first missing one is named.
    if (button) {
        for (const auto& entry : button->getStateImagePaths())
            if (!entry.second.empty() && !button->findStateImage(entry.first)) return entry.second;
        return std::string();
    }
    auto* image = dynamic_cast<JImage*>(widget);
    if (image && !image->getImagePath().empty() && !image->getImage()) return image->getImagePath();
    return std::string();
}

}  // namespace

std::string widgetClassName(const Widget& widget) {
    const char* mangled = typeid(widget).name();
    int status = 0;
    // Given a null buffer, the demangler allocates the text with malloc, so it is copied into name
    // before the free; on failure free gets null and does nothing.
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && plain) ? plain : mangled;
    std::free(plain);
    return name;
}

void appendWidgetLines(std::string& out, Widget* widget, int depth, float parentAlpha, const WidgetMatrix& outer,
                       const ScreenScale& screen) {
    if (!widget) return;
    const float alpha = parentAlpha * widget->getAlpha();
    const bool shown = widget->isVisible();
    // globalTransform covers the way up to the root and outer only what lies beyond it, so
    // children are handed outer; handing them placed would apply this widget's transform twice.
    const WidgetMatrix placed = outer * Widget::globalTransform(widget);
    const ofRectangle box = screen.toWindowRect(WidgetTransform::transformRect(widget->getBounds(), placed));
    // drawn turned (by any angle but a half or a whole turn): its box is the upright one around it
    const bool turned = std::fabs(placed.b) > 1e-4f || std::fabs(placed.c) > 1e-4f;
    // Edges are rounded and the size is their difference, so touching boxes still touch: x 0.4
    // with width 10.2 gives left 0, right 11, width 11, where rounding the width alone would give
    // 10.
    const long left = rounded(box.x), top = rounded(box.y);
    const long right = rounded(box.x + box.width), bottom = rounded(box.y + box.height);
    char numbers[128];
    std::snprintf(numbers, sizeof numbers, "\t%ld\t%ld\t%ld\t%ld\t%.3f\t%d", left, top, right - left, bottom - top,
                  static_cast<double>(alpha), shown ? 1 : 0);
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += field(widget->getName(), true);
    out += '\t';
    out += widgetClassName(*widget);
    out += numbers;
    const Label* label = dynamic_cast<const Label*>(widget);
    const JButton* button = dynamic_cast<const JButton*>(widget);
    const bool disabled = button && !button->isEnabled();
    const std::string missing = missingPicture(widget, button);
    std::string flags;
    if (disabled) flags = "disabled";
    if (button && button->getState() == "active") flags += (flags.empty() ? "" : " ") + std::string("active");
    if (!missing.empty()) flags += (flags.empty() ? "" : " ") + std::string("no_picture:") + field(missing, true);
    if (turned) flags += (flags.empty() ? "" : " ") + std::string("turned");
    // a box of the window a widget draws beside its own children: "<what>:X,Y,W,H"
    const auto addBox = [&](const char* what, const ofRectangle& local) {
        if (local.width <= 0 || local.height <= 0) return;
        const ofRectangle r = screen.toWindowRect(WidgetTransform::transformRect(local, placed));
        const long l = rounded(r.x), t = rounded(r.y);
        char box[96];
        std::snprintf(box, sizeof box, "%s:%ld,%ld,%ld,%ld", what, l, t, rounded(r.x + r.width) - l,
                      rounded(r.y + r.height) - t);
        flags += (flags.empty() ? "" : " ") + std::string(box);
    };
    if (shown)
        if (const auto* captioned = dynamic_cast<const DrawnCaption*>(widget)) addBox("caption", captioned->captionBox());
    // a tip: what it points at and the region its plate stands in (screen boxes)
    if (const auto* tip = dynamic_cast<const TipTarget*>(widget)) {
        ofRectangle target, region;
        if (shown && tip->tipBoxes(target, region)) {
            for (const auto& part : {std::make_pair("points_at", target), std::make_pair("tip_region", region)}) {
                // These boxes are in screen space already, so placed is not applied as addBox
                // would do.
                const ofRectangle r = screen.toWindowRect(part.second);
                if (r.width <= 0 || r.height <= 0) continue;
                const long l = rounded(r.x), t = rounded(r.y);
                char box[96];
                std::snprintf(box, sizeof box, "%s:%ld,%ld,%ld,%ld", part.first, l, t, rounded(r.x + r.width) - l,
                              rounded(r.y + r.height) - t);
                flags += (flags.empty() ? "" : " ") + std::string(box);
            }
        }
    }
    if (const auto* view = dynamic_cast<const ScrollView*>(widget)) {
        flags += (flags.empty() ? "" : " ") + std::string("list");
        if (shown) addBox("scroll_arrow", view->getDrawnHint());
        // the part it draws its items in: above the arrow's strip while it shows the arrow
        if (shown) {
            const ofRectangle hint = view->getDrawnHint();
            addBox("cut", view->itemsArea(ofPoint(hint.width, hint.height, 0)));
        }
    }
    // Flags without a text still need the empty TEXT column, so such a line gets two tabs before
    // its flags.
    if (label || !flags.empty()) out += '\t';
    if (label) out += field(label->getResolvedText().empty() ? label->getText() : label->getResolvedText(), false);
    if (!flags.empty()) out += "\t" + flags;
    if (label) {
        const std::vector<std::string> lines = label->drawnLines();
        if (!lines.empty()) {
            // the drawn text's box in window pixels, then its lines
            const ofRectangle ink = screen.toWindowRect(WidgetTransform::transformRect(label->drawnTextBox(), placed));
            const long inkLeft = rounded(ink.x), inkTop = rounded(ink.y);
            std::snprintf(numbers, sizeof numbers, "\t%ld,%ld,%ld,%ld", inkLeft, inkTop,
                          rounded(ink.x + ink.width) - inkLeft, rounded(ink.y + ink.height) - inkTop);
            // numbers brings its own tab, so this one stands for the empty FLAGS column and keeps
            // INK in its place.
            if (flags.empty()) out += '\t';
            out += numbers;
            for (const std::string& line : lines) {
                out += '\t';
                out += field(line, false);
            }
        }
    }
    out += '\n';
    // The walk stops below a hidden widget, so each widget's own isVisible is enough for SHOWN.
    if (!shown) return;
    // the items of a scrolled list as drawn: one only partly inside the list squeezed into it
    auto* view = dynamic_cast<ScrollView*>(widget);
    for (Widget* child : widget->children()) {
        if (!view) {
            appendWidgetLines(out, child, depth + 1, alpha, outer, screen);
            continue;
        }
        const WidgetMatrix global = outer * Widget::globalTransform(widget);
        // Read from the right: outer takes root space to the screen, the inverse leads into the
        // list's local space, squeezeOf acts there, and global leads back out. An identity squeeze
        // thus gives outer again. The result becomes the child's outer, so a list inside a list
        // adds its squeeze to the one above.
        const WidgetMatrix squeezed = global * view->squeezeOf(child) * WidgetTransform::inverse(global) * outer;
        appendWidgetLines(out, child, depth + 1, alpha, squeezed, screen);
    }
    if (auto* source = dynamic_cast<DrawnWidgetSource*>(widget)) {
        std::vector<Widget*> drawn;
        Widget* space = nullptr;
        source->listDrawnWidgets(drawn, space);
        // The pictures stand outside the tree, so their own transforms do not lead through this
        // widget; the full placement of space is passed as their outer instead.
        const WidgetMatrix placed = outer * Widget::globalTransform(space ? space : widget);
        for (Widget* picture : drawn) appendWidgetLines(out, picture, depth + 1, alpha, placed, screen);
    }
}

std::string dumpWidgetTree(const std::string& page, Widget* const* roots, int rootCount, const ScreenScale& screen) {
    std::string out = "page\t" + field(page, false) + "\n";
    for (int i = 0; i < rootCount; ++i) appendWidgetLines(out, roots[i], 0, 1.0f, WidgetMatrix(), screen);
    return out;
}
