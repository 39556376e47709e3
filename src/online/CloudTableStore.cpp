/*
 * Builds the requests to the cloud table store and interprets its answers. For a request, the keys
 * and the address are checked first, then the properties are wrapped in an Atom entry, and send
 * adds the headers and passes it all to the HTTP client. For an answer, readDownloadAnswer or
 * readUploadAnswer turns the status and body into an outcome that names the statistics, the box
 * and the data for the caller to act on. The functions keep no state between calls, and bad input
 * gives empty keys, an empty address or a fallback value.
 */
#include "online/CloudTableStore.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <ctime>

#include <tinyxml.h>

#include "ofxHttpTypes.h"
#include "ofxHttpUtils.h"
#include "utils/Base64.h"
#include "utils/XmlUtils.h"

namespace cloudstore {

namespace {

bool cloudAllDigits(const std::string& text) {
    if (text.empty())
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// A null parent gives null, so lookups can be chained without testing each level.
const TiXmlElement* cloudChild(const TiXmlNode* parent, const std::string& name) {
    return parent ? parent->FirstChildElement(name.c_str()) : nullptr;
}

std::string cloudText(const TiXmlElement* element) {
    const char* text = element ? element->GetText() : nullptr;
    return text ? std::string(text) : std::string();
}

// The text as a whole unsigned decimal number; fallback when it is not one or too large.
int cloudCount(const std::string& text, int fallback) {
    // Nine digits at most, up to 999999999, keep the number within an int before atoi sees it.
    // "-5" and "12a" are not all digits and give the fallback.
    if (!cloudAllDigits(text) || text.size() > 9)
        return fallback;
    return std::atoi(text.c_str());
}

}  // namespace

// The last digit is the partition, which spreads the users over ten partitions: "12345" gives row
// "12345" and partition "5". A refused id leaves both keys empty.
Keys keysForUserId(const std::string& userId) {
    Keys keys;
    if (!cloudAllDigits(userId) || userId.size() > 64)
        return keys;
    keys.row = userId;
    keys.partition = userId.substr(userId.size() - 1);
    return keys;
}

Keys keysForDeviceId(const std::string& deviceId) {
    Keys keys;
    if (deviceId.empty() || deviceId.size() > 128)
        return keys;
    // Only letters, digits and hyphens pass, so the row cannot hold a quote that would end the
    // quoted key in entityPath early. "a1-b2" gives partition "a".
    for (char c : deviceId)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-')
            return keys;
    keys.row = deviceId;
    keys.partition = deviceId.substr(0, 1);
    return keys;
}

std::string cloudGameId(const std::string& gameId) {
    static const std::string kSibling = "TesselZorvan";
    // Any longer id that begins with the sibling's name shares its cloud saves, so
    // "TesselZorvanPlus" becomes "TesselZorvan".
    if (gameId.size() > kSibling.size() && gameId.compare(0, kSibling.size(), kSibling) == 0)
        return kSibling;
    return gameId;
}

std::string entityPath(const std::string& table, const Keys& keys) {
    return "/" + table + "(PartitionKey='" + keys.partition + "',RowKey='" + keys.row + "')";
}

std::string Address::hostHeader() const {
    // The port is named only when it is not the scheme's own: https on 443 gives the bare host,
    // https on 8443 gives "host:8443".
    const int own = scheme == "https" ? 443 : 80;
    return port == own ? host : host + ":" + std::to_string(port);
}

Address parseAddress(const std::string& text) {
    Address address;
    std::size_t colon = text.find("://");
    if (colon == std::string::npos)
        return address;
    std::string scheme = text.substr(0, colon);
    if (scheme != "http" && scheme != "https")
        return address;
    std::string rest = text.substr(colon + 3);
    // One closing slash is dropped; a path after the host is refused, since a slash passes neither
    // the port's digit test nor the host's character test.
    if (!rest.empty() && rest.back() == '/')
        rest.pop_back();
    int port = scheme == "https" ? 443 : 80;
    std::size_t portAt = rest.find(':');
    std::string host = rest.substr(0, portAt);
    if (portAt != std::string::npos) {
        std::string digits = rest.substr(portAt + 1);
        if (!cloudAllDigits(digits) || digits.size() > 5)
            return address;
        port = std::atoi(digits.c_str());
        if (port < 1 || port > 65535)
            return address;
    }
    if (host.empty() || host.size() > 253)
        return address;
    for (char c : host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-')
            return address;
    address.scheme = scheme;
    address.host = host;
    address.port = port;
    return address;
}

Address storeAddress(const std::string& setting, const std::string& account) {
    // A setting takes precedence even when it cannot be parsed: the result is then an empty
    // address, not the account's.
    if (!setting.empty())
        return parseAddress(setting);
    if (account.empty())
        return Address();
    return parseAddress("https://" + account + ".table.core.windows.net");
}

std::string httpDate(long long seconds) {
    // The names are fixed in English because the HTTP date format demands them, whatever the
    // locale. 0 seconds gives "Thu, 01 Jan 1970 00:00:00 GMT".
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t when = static_cast<std::time_t>(seconds);
    std::tm utc{};
    if (!gmtime_r(&when, &utc))
        return "";
    auto two = [](int n) {
        std::string s = std::to_string(n);
        return s.size() < 2 ? "0" + s : s;
    };
    return std::string(kDays[utc.tm_wday % 7]) + ", " + two(utc.tm_mday) + " " +
           kMonths[utc.tm_mon % 12] + " " + std::to_string(utc.tm_year + 1900) + " " +
           two(utc.tm_hour) + ":" + two(utc.tm_min) + ":" + two(utc.tm_sec) + " GMT";
}

std::map<std::string, std::string> makeHeaders(const std::string& host, std::size_t bodyLength,
                                               long long nowSeconds) {
    std::map<std::string, std::string> headers{
        {"Accept", "application/atom+xml,application/xml"},
        {"Accept-Charset", "UTF-8"},
        {"Content-Type", "application/atom+xml"},
        {"DataServiceVersion", "1.0;NetFx"},
        {"Host", host},
        {"If-None-Match", ""},
        {"MaxDataServiceVersion", "2.0;NetFx"},
        {"x-ms-date", httpDate(nowSeconds)},
        {"x-ms-version", "2012-02-12"},
    };
    // A request without a body, such as a download, gets no length header from here.
    if (bodyLength != 0)
        headers["Content-Length"] = std::to_string(bodyLength);
    return headers;
}

std::string makeKeyProperties(const Keys& keys, const std::string& version) {
    return "<d:PartitionKey>" + escapeXml(keys.partition) + "</d:PartitionKey>" +
           "<d:RowKey>" + escapeXml(keys.row) + "</d:RowKey>" +
           "<d:Timestamp m:type=\"Edm.DateTime\">0001-01-01T00:00:00</d:Timestamp>" +
           "<d:version>" + escapeXml(version) + "</d:version>";
}

// The first piece is named "save" and the next ones "save1", "save2" and so on, without gaps,
// because parseEntity joins them in that order and stops at the first number it does not find. An
// empty archive writes no piece at all, which reads back as an entity without a save.
std::string makeSaveChunks(const std::string& base64Archive) {
    std::string out;
    // The 32 extra characters per piece leave room for its opening and closing tags; the last 32
    // cover a piece that is not full.
    out.reserve(base64Archive.size() + base64Archive.size() / kSaveChunkChars * 32 + 32);
    std::size_t k = 0;
    for (std::size_t at = 0; at < base64Archive.size(); at += kSaveChunkChars, ++k) {
        const std::string number = k == 0 ? std::string() : std::to_string(k);
        out += "<d:save" + number + ">";
        out.append(base64Archive, at, kSaveChunkChars);
        out += "</d:save" + number + ">";
    }
    return out;
}

// properties is inserted as it is, so its values must be escaped already, as makeKeyProperties and
// makeUploadProperties do; host and path are escaped here.
std::string makeEntry(const std::string& host, const std::string& entityPath,
                      const std::string& properties) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>  "
           "<entry xmlns:d=\"http://schemas.microsoft.com/ado/2007/08/dataservices\" "
           "xmlns:m=\"http://schemas.microsoft.com/ado/2007/08/dataservices/metadata\" "
           "xmlns=\"http://www.w3.org/2005/Atom\">  "
           "<title />  <author>  <name />  </author>  "
           "<updated>" + std::string(kEntryUpdated) + "</updated>  "
           "<id>http://" + escapeXml(host) + "/" + escapeXml(entityPath) + "</id>  "
           "<content type=\"application/xml\">  <m:properties>" + properties +
           "</m:properties>  </content>  </entry>";
}

Entity parseEntity(const std::string& body) {
    Entity entity;
    TiXmlDocument document;
    // an answer from outside: through the safe reader (a deep nesting would overflow the
    // stack, and a text cut inside a character would be read past its end)
    if (!parseXmlText(body, &document))
        return entity;
    const TiXmlElement* properties =
        cloudChild(cloudChild(document.RootElement(), "content"), "m:properties");
    const TiXmlElement* progress = cloudChild(properties, "d:progress");
    // Progress is the one value an entity must have. Text in it that is no number still counts as
    // parsed but becomes 0, which readDownloadAnswer then treats as having no usable archive.
    if (!progress || !progress->GetText())
        return entity;
    entity.parsed = true;
    entity.progress = cloudCount(cloudText(progress), 0);
    // Quests and puzzles may be missing or unreadable and are then -1, meaning unknown.
    entity.quests = cloudCount(cloudText(cloudChild(properties, "d:quests")), -1);
    entity.puzzles = cloudCount(cloudText(cloudChild(properties, "d:puzzles")), -1);
    entity.platform = cloudText(cloudChild(properties, "d:platform"));
    entity.keys.partition = cloudText(cloudChild(properties, "d:PartitionKey"));
    entity.keys.row = cloudText(cloudChild(properties, "d:RowKey"));
    entity.version = cloudText(cloudChild(properties, "d:version"));
    const TiXmlElement* save = cloudChild(properties, "d:save");
    if (!save)
        return entity;
    entity.hasSave = true;
    entity.archive = cloudText(save);
    for (int k = 1;; ++k) {
        const TiXmlElement* piece = cloudChild(properties, "d:save" + std::to_string(k));
        if (!piece)
            break;
        entity.archive += cloudText(piece);
    }
    return entity;
}

namespace {

// The numbers of a version "1.2.3"; false unless it is decimal numbers joined by dots.
bool versionNumbers(const std::string& text, std::vector<long>& out) {
    // Each part between dots needs one to nine digits, so "1..2", "1." and "1.2b" fail. out may
    // hold the first parts after a failure and is of use only when the result is true.
    out.clear();
    std::size_t start = 0;
    while (true) {
        std::size_t dot = text.find('.', start);
        const std::string part = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!cloudAllDigits(part) || part.size() > 9)
            return false;
        out.push_back(std::atol(part.c_str()));
        if (dot == std::string::npos)
            return true;
        start = dot + 1;
    }
}

}  // namespace

bool isNewerVersion(const std::string& copy, const std::string& own) {
    std::vector<long> theirs, ours;
    // A version that cannot be read on either side counts as newer, so a doubtful copy is refused
    // and not restored.
    if (!versionNumbers(copy, theirs) || !versionNumbers(own, ours))
        return true;
    const std::size_t n = theirs.size() > ours.size() ? theirs.size() : ours.size();
    // Numbers are compared from the left and missing ones count as 0: "1.10" is newer than "1.9",
    // while "1.2" and "1.2.0" are equal.
    for (std::size_t i = 0; i < n; ++i) {
        const long a = i < theirs.size() ? theirs[i] : 0;
        const long b = i < ours.size() ? ours[i] : 0;
        if (a != b)
            return a > b;
    }
    return false;
}

// The checks run from the status to the content, and the first that fails decides the outcome.
// out.archive is filled only at the end, so an outcome that carries an archive has passed all of
// them.
DownloadOutcome readDownloadAnswer(int status, const std::string& body, const Keys& owner,
                                   const std::string& ownVersion) {
    using Kind = DownloadOutcome::Kind;
    DownloadOutcome out;
    const std::string code = std::to_string(status);
    // No copy in the cloud is not an error: the comparison opens with zero counts, which choose
    // the layout for a missing cloud save.
    auto noCloudSave = [&out]() {
        out.kind = Kind::NoCloudSave;
        out.statistics.emplace_back("STAT_CLOUD_UPLOAD_AUTO", "initial_upload");
        out.comparison = true;
        out.progress = out.quests = out.puzzles = 0;
    };
    auto parsingError = [&out, &code]() {
        out.statistics.emplace_back("STAT_CLOUD_DOWNLOAD_FAIL", code + "_response_parsing_error");
        // behind a comparison dialog already up no box follows
        if (!out.comparison) {
            out.kind = Kind::ParsingError;
            out.box = 3;
        }
    };
    if (status == 404) {
        noCloudSave();
        return out;
    }
    if (status < 200 || status > 299) {
        out.statistics.emplace_back("STAT_CLOUD_DOWNLOAD_FAIL", code);
        out.box = 3;
        return out;
    }
    if (body.empty()) {
        // An empty body is recorded as a statistic; neither a box nor the comparison is asked for
        // here.
        out.kind = Kind::EmptyBody;
        out.statistics.emplace_back("STAT_CLOUD_DOWNLOAD_FAIL", code + "_empty_response_body");
        return out;
    }
    Entity entity = parseEntity(body);
    if (!entity.parsed) {
        parsingError();
        return out;
    }
    if (!entity.hasSave) {
        // The order matters: noCloudSave sets comparison, so parsingError adds its statistic but
        // leaves the kind and the box alone. In the other order the player would get the error box
        // as well.
        noCloudSave();
        parsingError();
        return out;
    }
    // With progress 0 the archive is not even decoded, and the answer ends as a parsing error.
    std::string archive = entity.progress != 0 ? base64Decode(entity.archive) : std::string();
    if (archive.empty()) {
        parsingError();
        return out;
    }
    // a copy that is not this player's, or that this game could not read, never replaces the
    // saves: its box says why
    if (!owner.valid() || entity.keys.row != owner.row || entity.keys.partition != owner.partition) {
        // Row and partition must both match, and an owner without valid keys matches nobody. The
        // archive was decoded before this, so a broken copy of another player reports a parsing
        // error and not this box.
        out.kind = Kind::OtherPlayer;
        out.statistics.emplace_back("STAT_CLOUD_DOWNLOAD_FAIL", code + "_other_player");
        out.box = 10;
        return out;
    }
    if (isNewerVersion(entity.version, ownVersion)) {
        out.kind = Kind::NewerVersion;
        out.statistics.emplace_back("STAT_CLOUD_DOWNLOAD_FAIL", code + "_newer_version");
        out.box = 11;
        return out;
    }
    out.kind = Kind::Downloaded;
    out.statistics.emplace_back("STAT_CLOUD_DOWNLOAD_SUCCESS", code);
    out.comparison = true;
    out.progress = entity.progress;
    out.quests = entity.quests;
    out.puzzles = entity.puzzles;
    out.archive = std::move(archive);
    return out;
}

UploadOutcome readUploadAnswer(int status) {
    UploadOutcome out;
    out.parameter = std::to_string(status);
    // Any 2xx status is a success; the others, 404 included, give the upload error box.
    const bool ok = status >= 200 && status <= 299;
    out.statistic = ok ? "STAT_CLOUD_UPLOAD_SUCCESS" : "STAT_CLOUD_UPLOAD_FAIL";
    out.box = ok ? 1 : 2;
    return out;
}

std::string makeUploadProperties(const Keys& keys, const std::string& version, int progress, int quests,
                                 int puzzles, const std::string& base64Archive, const std::string& platform) {
    // The tag names must stay those parseEntity looks up. An unknown quest or puzzle count of -1
    // is written as "-1", fails the digit test on reading and so comes back as -1. Base64 text has
    // no characters that need escaping, so the pieces go in unescaped.
    return makeKeyProperties(keys, version) + "<d:progress>" + std::to_string(progress) + "</d:progress>" +
           "<d:quests>" + std::to_string(quests) + "</d:quests>" + "<d:puzzles>" + std::to_string(puzzles) +
           "</d:puzzles>" + makeSaveChunks(base64Archive) + "<d:platform>" + escapeXml(platform) +
           "</d:platform>";
}

// Characters that are not digits are skipped, not treated as an end: "1,234" gives 1234 and "-5"
// gives 5.
int parseDigitsAsInt(const std::string& text) {
    long long value = 0;
    bool any = false;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            continue;
        any = true;
        value = value * 10 + (c - '0');
        // The test after each digit keeps value at INT_MAX or below before the next
        // multiplication, so long long cannot overflow however long the text is.
        if (value > INT_MAX)
            return INT_MAX;
    }
    return any ? static_cast<int>(value) : 0;
}

float parseDecimalAsFloat(const std::string& text) {
    std::string kept;
    for (char c : text)
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.')
            kept += c;
    // Only digits and dots are kept, so "v1.5" gives 1.5; of "1.2.3" strtof reads 1.2, and a lone
    // "." gives 0.
    if (kept.empty())
        return 0.0f;
    char* end = nullptr;
    float value = std::strtof(kept.c_str(), &end);
    return end == kept.c_str() ? 0.0f : value;
}

bool isLoopbackHost(const std::string& host) { return ofxHttpUtils::isLoopbackHost(host); }

// False means nothing was sent or the client did not take the request; true only says it was
// taken, and the store's verdict reaches the listener later.
bool send(ofxHttpUtils& client, const Address& address, Method method, const std::string& path,
          const std::string& accessQuery, const std::string& body, long long nowSeconds,
          ofxHttpEventListener* listener, std::size_t maxAnswerBytes) {
    if (!address.valid() || path.empty() || accessQuery.empty())
        return false;
    // the access query travels in clear only to this machine
    if (address.scheme != "https" && !(address.scheme == "http" && isLoopbackHost(address.host)))
        return false;
    // The query may come with or without its question mark: "a=1" and "?a=1" give the same target.
    // Reading its first character needs the test for an empty query above.
    std::string target = path + (accessQuery[0] == '?' ? "" : "?") + accessQuery;
    // The scheme is written out only for https; a plain connection is given as host and port
    // alone.
    const std::string host =
        (address.scheme == "https" ? "https://" : "") + address.host + ":" + std::to_string(address.port);
    return client.sendEventRequest(method == Method::Get ? OFX_HTTP_GET : OFX_HTTP_PUT, host,
                                   target, makeHeaders(address.hostHeader(), body.size(), nowSeconds),
                                   body, listener, maxAnswerBytes) == 0;
}

}  // namespace cloudstore
