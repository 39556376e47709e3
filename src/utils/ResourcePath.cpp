/*
 * Turns paths named inside resource files into clean paths that stay within a folder.
 * normalizeResourcePath() does the checking, piece by piece and on the text alone, without
 * touching the disk. resolveResourcePath() first combines the path with its referrer, and
 * resolveResourcePathUnder() takes the root folder off the referrer beforehand and puts it back on
 * the result. On refusal, out is left unchanged.
 */
#include "utils/ResourcePath.h"

#include <vector>

#include "ofLog.h"
#include "utils/StringUtils.h"

namespace {

// True when a part between backslashes is exactly two dots: a\..\b climbs, while a\b and a..\b do
// not. A piece without a backslash is left to the caller's own test.
bool climbsWithBackslashes(const std::string& piece) {
    if (piece.find('\\') == std::string::npos) return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = piece.find('\\', start);
        if (piece.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0)
            return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

std::string withoutTrailingSlashes(std::string text) {
    while (!text.empty() && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace

bool normalizeResourcePath(const std::string& path, std::string& out) {
    // C file functions stop at a null character, so the path opened would differ from the one
    // checked.
    if (path.find('\0') != std::string::npos) return false;
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find('/', start);
        const std::string piece =
            path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Each step up removes the piece before it and fails when none is left: ui/./a//../b.png
        // becomes ui/b.png, but a/../../b is refused at the second step up.
        if (piece == "..") {
            if (pieces.empty()) return false;
            pieces.pop_back();
        } else if (climbsWithBackslashes(piece)) {
            return false;
        } else if (!piece.empty() && piece != ".") {
            pieces.push_back(piece);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Nothing remains of an empty path, of "/" or of a/.., so no file is named.
    if (pieces.empty()) return false;
    std::string result;
    for (const std::string& piece : pieces) {
        if (!result.empty()) result += '/';
        result += piece;
    }
    out.swap(result);
    return true;
}

bool resolveResourcePath(const std::string& referrer, const std::string& path, std::string& out) {
    if (path.empty()) return false;
    // The combined path is checked, not path alone, so a leading step up is allowed as long as it
    // stays inside the resource folder.
    if (normalizeResourcePath(resolveRelativePath(referrer, path), out)) return true;
    ofLog(OF_ERROR, "resource path refused (leaves the resource folder or is no path): %s (in %s)",
          path.c_str(), referrer.c_str());
    return false;
}

bool resolveResourcePathUnder(const std::string& root, const std::string& referrer,
                              const std::string& path, std::string& out) {
    // from the root: root-relative, as resolveRelativePath gives it
    if (!path.empty() && path[0] == '/') return resolveResourcePath(referrer, path, out);
    const std::string base = withoutTrailingSlashes(root);
    // The folder put back in front (with its "/"), and the referrer below it.
    std::string front;
    std::string below;
    // Comparing with the slash included keeps root data from matching database/x. For
    // data/ui/menu.xml, front becomes data/ and below ui/menu.xml.
    if (!base.empty() && referrer.compare(0, base.size() + 1, base + "/") == 0) {
        front = base + "/";
        below = referrer.substr(base.size() + 1);
    } else {
        // A referrer outside the root is confined to its own folder: mods/x/menu.xml gives front
        // mods/x/ and below menu.xml.
        const std::size_t slash = referrer.rfind('/');
        if (slash != std::string::npos) front = referrer.substr(0, slash + 1);
        below = referrer.substr(slash == std::string::npos ? 0 : slash + 1);
    }
    std::string resolved;
    if (!resolveResourcePath(below, path, resolved)) return false;
    // The folder is added after the check, so steps up in path cannot cancel it out.
    out = front + resolved;
    return true;
}
