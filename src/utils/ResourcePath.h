#pragma once
// The one resolver for paths that data files give for other resources (fonts, pictures,
// layouts, sounds): every such path is normalised here once, and a path that would leave
// the resource folder is refused with a log line.
//
// A resource path is relative to the resource root and uses "/" between pieces. Normalising
// drops empty and "." pieces and lets each ".." cancel the piece before it; the path leaves
// the root when a ".." has nothing left to cancel. A leading "/" means the root itself (as
// in resolveRelativePath). Paths holding a NUL byte or a ".." piece between backslashes
// (a Windows-style climb) are refused too, as is a path that names the root itself.
#include <string>

// The normal form of a path relative to the root; false (out untouched) when it leaves the
// root or is refused.
bool normalizeResourcePath(const std::string& path, std::string& out);

// A path found in the data file `referrer` (both relative to the root): resolveRelativePath,
// then normalised. False, with a log line naming the path, when it leaves the root.
bool resolveResourcePath(const std::string& referrer, const std::string& path, std::string& out);

// As resolveResourcePath for a referrer written with the root in front (as the file was
// opened, "data/sounds/sounds.xml" with root "data"): the result has the root in front too.
// When the root is empty or the referrer does not lie below it, the referrer's own folder
// stands in for the root, so the path cannot climb above the file that names it. A path
// with a leading "/" comes back relative to the root, without it, as from
// resolveRelativePath.
bool resolveResourcePathUnder(const std::string& root, const std::string& referrer,
                              const std::string& path, std::string& out);
