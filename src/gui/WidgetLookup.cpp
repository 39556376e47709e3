/*
 * Turns path strings into widgets, anchor names into integer codes and angles into a single turn.
 * A path is split first, and its pieces are then followed one by one from a starting widget; the
 * other two conversions keep no state between calls.
 */
#include "gui/WidgetLookup.h"

#include <cmath>
#include <map>

#include "gui/Widget.h"
#include "utils/StringUtils.h"

std::vector<std::string> splitWidgetPath(const std::string& path) {
    std::vector<std::string> pieces;
    splitString(pieces, path, "/", true);
    return pieces;
}

Widget* findWidgetByPath(const std::vector<std::string>& pieces, Widget* start) {
    if (!start || pieces.empty()) return nullptr;
    Widget* current = start;
    bool recursive = false;
    for (const std::string& piece : pieces) {
        if (piece == "root") {
            current = current->getRoot();
        } else if (piece == "..") {
            if (current->getParent()) current = current->getParent();
        } else if (piece == "*") {
            recursive = true;
        } else {
            current = current->findChild(piece, recursive);
            recursive = false;
        }
        if (!current) return nullptr;
    }
    return current;
}

int parseAnchor(const std::string& name) {
    static const std::map<std::string, int> table = {
        {"NW", 0x211}, {"NWs", 0x111}, {"N", 0x212},  {"Ns", 0x112}, {"NE", 0x213}, {"NEs", 0x113},
        {"W", 0x221},  {"Ws", 0x121},  {"C", 0x222},  {"Cs", 0x122}, {"E", 0x223},  {"Es", 0x123},
        {"SW", 0x231}, {"SWs", 0x131}, {"S", 0x232},  {"Ss", 0x132}, {"SE", 0x233}, {"SEs", 0x133},
        {"CH", 0x202}, {"CHs", 0x102}, {"CV", 0x220}, {"CVs", 0x120},
    };
    std::map<std::string, int>::const_iterator it = table.find(name);
    return it == table.end() ? 0x200 : it->second;
}

float normalizeAngle(double degrees) {
    double sign = degrees > 0 ? 1.0 : (degrees < 0 ? -1.0 : 0.0);
    // Removes whole turns towards zero, keeping the sign: -450 becomes -90, and the next step
    // lifts it to 270.
    double a = degrees - sign * 360.0 * std::floor(std::fabs(degrees) / 360.0);
    if (a < 0) a += 360.0;
    return static_cast<float>(a);
}
