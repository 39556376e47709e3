#pragma once
// The cloud table store's side of cloud saves: the addressing of a player's entity, the
// request headers, the Atom entry that carries a save archive in pieces, the reading of an
// entity answer and the direct request that carries them.
//
// One entity per player: table "<game id>FacebookSaves" (or "...DebugSaves"), row key the
// social user id, partition key its last character. The request target is the entity path
// directly followed by the table's shared-access query (a setting, enciphered; it is never
// written to a log). The store's address is the setting "social_net_cloud_address"
// ("scheme://host[:port]"), which the remote configuration cannot change.
#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

class ofxHttpUtils;
class ofxHttpEventListener;

namespace cloudstore {

// Characters of Base64 text in one "d:save" element.
constexpr std::size_t kSaveChunkChars = 30720;
constexpr const char* kFacebookTable = "FacebookSaves";
constexpr const char* kDebugTable = "DebugSaves";
// The fixed "updated" text of every entry.
constexpr const char* kEntryUpdated = "2013-05-08T10:52:33.7618995Z";

struct Keys {
    std::string partition;
    std::string row;
    bool valid() const { return !row.empty(); }
};

// The keys of a user id: empty unless the id is all decimal digits (it stands unescaped in
// the request target), else the id as row key and its last character as partition key.
Keys keysForUserId(const std::string& userId);
// The keys of a device id (debug uploads): partition key its first character; empty unless
// the id is made of letters, digits and "-" only.
Keys keysForDeviceId(const std::string& deviceId);

// The game id the tables are named after: the sibling title's ids ("TesselZorvan" followed
// by a further word) share the tables of "TesselZorvan".
std::string cloudGameId(const std::string& gameId);
std::string entityPath(const std::string& table, const Keys& keys);

struct Address {
    std::string scheme;  // "http" or "https"
    std::string host;
    int port = 0;
    bool valid() const { return !host.empty() && port > 0; }
    // "host" with ":port" unless the port is the scheme's own.
    std::string hostHeader() const;
};
// The store's address: the setting's text when it has one, else HTTPS to the account's host
// at the table-storage domain.
Address storeAddress(const std::string& setting, const std::string& account);
// "scheme://host[:port]" with an http or https scheme, a host of letters, digits, "." and
// "-" and a port of 1 to 65535; anything else gives an invalid address.
Address parseAddress(const std::string& text);

// "Sun, 06 Nov 1994 08:49:37 GMT" for the time in seconds (UTC), whatever the locale.
std::string httpDate(long long seconds);
// The request headers (sorted by name, as std::map keeps them); "Content-Length" only for a
// body that is not empty.
std::map<std::string, std::string> makeHeaders(const std::string& host, std::size_t bodyLength,
                                               long long nowSeconds);

std::string makeKeyProperties(const Keys& keys, const std::string& version);
// "<d:save>...</d:save><d:save1>...</d:save1>..." of kSaveChunkChars each; empty text, no
// element.
std::string makeSaveChunks(const std::string& base64Archive);
std::string makeEntry(const std::string& host, const std::string& entityPath,
                      const std::string& properties);
struct Entity {
    bool parsed = false;    // root > content > m:properties > d:progress with text
    Keys keys;              // "d:PartitionKey" and "d:RowKey" (empty when missing)
    std::string version;    // "d:version": the game version that wrote the copy
    int progress = 0;       // 0 when its text is not wholly a number
    int quests = -1;        // -1 when missing
    int puzzles = -1;
    bool hasSave = false;   // "d:save" exists
    std::string archive;    // "d:save", "d:save1", ... up to the first missing number
    std::string platform;
};
// The body is read through the safe XML reader (nesting bound, text end padded).
Entity parseEntity(const std::string& body);

// Whether a copy written by the game version `copy` is newer than this game (`own`) can
// restore: versions are compared number by number ("1.10" is newer than "1.9", missing
// numbers count as 0). A copy version that is empty or not made of decimal numbers and dots
// counts as newer (nothing says this game can read it); so does any copy version when `own`
// is no such version.
bool isNewerVersion(const std::string& copy, const std::string& own);

// What an answer to a download means. Statistics are (name, parameter) in the order they are
// posted; box is the message box's tag (-1: none); with comparison the comparison dialog is
// shown with the cloud record (progress, quests, puzzles).
struct DownloadOutcome {
    enum class Kind { NoCloudSave, Failed, EmptyBody, ParsingError, Downloaded, OtherPlayer, NewerVersion };
    Kind kind = Kind::Failed;
    std::vector<std::pair<std::string, std::string>> statistics;
    int box = -1;
    bool comparison = false;
    int progress = 0, quests = 0, puzzles = 0;
    std::string archive;  // the decoded zip bytes (Downloaded only)
};
// status: the answer's status (418 for a failed connection); body: its body.
//  404                         no cloud save: "STAT_CLOUD_UPLOAD_AUTO", comparison with 0, 0, 0
//  other non-2xx               "STAT_CLOUD_DOWNLOAD_FAIL" <status>, box 3
//  2xx, empty body             "STAT_CLOUD_DOWNLOAD_FAIL" <status>_empty_response_body, no box
//  no progress, progress 0, an archive that does not decode
//                              "STAT_CLOUD_DOWNLOAD_FAIL" <status>_response_parsing_error, box 3
//  no "d:save"                 as 404, then the parsing error's statistic (its box stays away
//                              behind the comparison dialog)
//  a save of other keys than owner's (a copy of another player)
//                              "STAT_CLOUD_DOWNLOAD_FAIL" <status>_other_player, box 10
//  a save of a newer version than ownVersion (isNewerVersion)
//                              "STAT_CLOUD_DOWNLOAD_FAIL" <status>_newer_version, box 11
//  else                        "STAT_CLOUD_DOWNLOAD_SUCCESS" <status>, comparison with the record
// A refused copy gives no archive and no comparison: it can never replace the saves.
DownloadOutcome readDownloadAnswer(int status, const std::string& body, const Keys& owner,
                                   const std::string& ownVersion);

struct UploadOutcome {
    std::string statistic;  // "STAT_CLOUD_UPLOAD_SUCCESS" or "STAT_CLOUD_UPLOAD_FAIL"
    std::string parameter;  // the status
    int box = 2;            // 1 success, 2 error
};
UploadOutcome readUploadAnswer(int status);

// The largest entry the store takes and gives back (the setting's default).
constexpr std::size_t kDefaultMaxEntryBytes = 1u << 20;
// What an answer may carry beyond its entry (the store's own metadata): an answer body of
// more than the entry limit plus this is refused by the client as it arrives.
constexpr std::size_t kAnswerOverheadBytes = 64u << 10;
// The properties of an upload: key properties, the three counts, the archive's pieces and
// the platform.
std::string makeUploadProperties(const Keys& keys, const std::string& version, int progress, int quests,
                                 int puzzles, const std::string& base64Archive, const std::string& platform);

// Only the decimal digits of the text, as an int (0 without digits; the largest int when
// they do not fit).
int parseDigitsAsInt(const std::string& text);
// Only the digits and "." of the text, as a float (0 when nothing is left or it is no number).
float parseDecimalAsFloat(const std::string& text);

enum class Method { Get, Put };
// Whether the host is this machine (ofxHttpUtils::isLoopbackHost).
bool isLoopbackHost(const std::string& host);
// Sends a request for the entity to the store: target = path + "?" + access query, over TLS
// for an https address (the certificate verified by the client's TLS context). Returns false
// and sends nothing for an invalid address, a plain http address of another machine than
// this one (the access query never travels in clear to a real store), an empty path or an
// empty access query. An answer body longer than maxAnswerBytes fails as no answer.
bool send(ofxHttpUtils& client, const Address& address, Method method, const std::string& path,
          const std::string& accessQuery, const std::string& body, long long nowSeconds,
          ofxHttpEventListener* listener,
          std::size_t maxAnswerBytes = kDefaultMaxEntryBytes + kAnswerOverheadBytes);

}  // namespace cloudstore
