#pragma once
// Reading the game-definition files (package list, episodes, elements, reactions) safely.
//
// Every file is read whole through the published device (from disk before there is one),
// refused when it is not a regular file or larger than kMaxFileBytes. XML is pre-scanned for
// its element nesting before TinyXML's recursive parser sees it; deeper than kMaxXmlDepth is
// refused. A path written inside a data file is resolved against the file that names it and
// refused when it holds a ".." step or a back-slash, so data can never reach outside the
// folders it was given. Every refusal writes one warning line naming the file.
#include <cstddef>
#include <string>

class Device;
class TiXmlDocument;
class TiXmlElement;

namespace gamedata {

const std::size_t kMaxFileBytes = 32u * 1024u * 1024u;
const int kMaxXmlDepth = 64;

// The whole file into out (emptied first); false, with a log line, when it cannot be read
// or is refused.
bool readDataFile(const std::string& path, std::string& out);

// Parses text into the document when its nesting is within kMaxXmlDepth; `where` names the
// source in the log line of a refusal or a parse error.
bool parseDataXml(const std::string& text, TiXmlDocument& document, const std::string& where);
// readDataFile, then parseDataXml.
bool loadDataXml(const std::string& path, TiXmlDocument& document);

// A reference written inside a data file may not climb out of its folder.
bool isSafeReference(const std::string& reference);
// The reference resolved against the referrer's folder by the shared resource resolver
// (utils/ResourcePath.h): one that climbs out of that folder (a ".." with nothing left to
// cancel, a Windows-style "..\\") or holds a NUL byte gives the empty text and a log line.
// A leading "/" means the resource root, as in resolveRelativePath.
std::string resolveReference(const std::string& referrer, const std::string& reference);

// An integer attribute read as TinyXML reads one: optional white space and sign, then the
// leading decimal digits (clamped to the 32-bit range); the default when the attribute is
// missing or does not begin with a number; the latter also writes a log line naming `where`.
int readIntAttribute(const TiXmlElement* element, const char* name, int defaultValue,
                     const std::string& where);

// The element's text, or the default when it has none (TinyXML's GetText).
std::string elementText(const TiXmlElement* element, const std::string& defaultValue = std::string());

// The bound of the records of the writable folder that have none of their own.
const std::size_t kMaxRecordBytes = 4u * 1024u * 1024u;

// How a record of the writable folder was read.
enum class RecordRead { Read, Unreadable, TooLarge };
// Reads a record whole through the device (which decodes what it keeps encoded): on disk only
// a regular file is opened, never waited on, and one larger than maxBytes is refused before
// anything is read (resource_access::FileReadBound); a text the device gives from elsewhere
// is held to the same bound. out is emptied first and stays empty unless Read.
RecordRead readRecordFile(Device& device, const std::string& path, std::string& out, std::size_t maxBytes);

// For a file of the writable folder that the game reads and writes back (records, states): a
// file that is there but cannot be read or parsed is copied aside ("<path>.bad", see
// keepBadFileAside) once before anything replaces it, a file too large to be read is renamed
// aside (never copied); when neither can be done, the file is never written, so the player's
// data in it is not lost.
class BadFileGuard {
public:
    // After a read of an existing file failed: keeps it aside (once, until the next write) with
    // a log line naming `owner`; `why` TooLarge moves it instead of copying it.
    void unusable(const std::string& path, const char* owner, RecordRead why = RecordRead::Unreadable);
    // The file was read, or written: a later failure keeps the new content aside again.
    void usable() { state_ = State::Free; }
    bool mayWrite() const { return state_ != State::Blocked; }

private:
    enum class State { Free, Kept, Blocked };
    State state_ = State::Free;
};

}  // namespace gamedata
