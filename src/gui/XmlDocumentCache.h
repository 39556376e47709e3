#pragma once
// The process-wide cache of parsed layout files: full path -> document. A file is read
// (through the platform device) and parsed on its first request and kept until the cache is
// cleared; a file that cannot be read or parsed is kept as an empty document, so later
// requests fail the same way without reading it again. Main thread only; no lock.
#include <string>

class TiXmlDocument;

// The cached document of the path (never null); the cache keeps ownership.
TiXmlDocument* cachedXmlDocument(const std::string& fullPath);
// Deletes every cached document (the shell calls it when the window loses focus).
void clearXmlDocumentCache();
