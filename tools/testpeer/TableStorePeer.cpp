/*
 * Keeps table entities in memory and serves them over GET and PUT, keyed by their full request
 * path. It registers itself as the peer's handler for other requests, and answer passes each one
 * through fixed steps: known table, access query, headers, queued failure, then the method. Tests
 * prepare and inspect the same maps through the public methods, and one mutex guards them all. The
 * handler points at this object, so the destructor takes it off the peer, which must still exist
 * then.
 */
#include "TableStorePeer.h"

#include <cctype>
#include <cstring>
#include <utility>

namespace testpeer {

namespace {

// The length is checked first, so the loop never reads past the end. The cast is needed because
// isdigit is undefined for negative char values.
bool tableStoreDigits(const std::string& text, std::size_t at, std::size_t count) {
    if (at + count > text.size())
        return false;
    for (std::size_t i = at; i < at + count; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

// Compares exactly three characters, case included. at must not lie beyond the end of text, or
// compare throws; the length check in isRfc1123Date ensures that.
bool tableStoreOneOf(const std::string& text, std::size_t at, const char* const* names, int count) {
    for (int i = 0; i < count; ++i)
        if (text.compare(at, 3, names[i]) == 0)
            return true;
    return false;
}

}  // namespace

TableStorePeer::TableStorePeer(TestPeer& peer) : peer_(peer) {
    peer_.respondOther([this](const Request& request) { return answer(request); });
}

// The handler holds a bare this, so it must be removed before the members go.
TableStorePeer::~TableStorePeer() { peer_.respondOther(nullptr); }

// The access query is later compared as plain text, so the same parameters in another order or
// with other escaping are refused. Adding a table again replaces its query.
void TableStorePeer::addTable(const std::string& table, const std::string& accessQuery) {
    std::lock_guard<std::mutex> lock(mutex_);
    tables_[table] = accessQuery;
}

void TableStorePeer::setMaxEntityBytes(std::size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    maxEntityBytes_ = bytes;
}

// Answers queue up and are used in order, one for each request that passes the table, access and
// header checks; a request refused earlier does not use one up.
void TableStorePeer::failNext(Answer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    trouble_.push_back(std::move(answer));
}

// An absent entity and one stored with an empty body both give ""; hasEntity tells them apart.
std::string TableStorePeer::entity(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = entities_.find(path);
    return it == entities_.end() ? std::string() : it->second;
}

bool TableStorePeer::hasEntity(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entities_.count(path) != 0;
}

// Stores directly, without the size limit or the checks a PUT goes through. The path must match
// the request path character for character, as entityPath builds it.
void TableStorePeer::putEntity(const std::string& path, const std::string& entry) {
    std::lock_guard<std::mutex> lock(mutex_);
    entities_[path] = entry;
}

// The keys are inserted as they are, without escaping, so they must be given in the form they have
// in the request path.
std::string TableStorePeer::entityPath(const std::string& table, const std::string& partitionKey,
                                       const std::string& rowKey) {
    return "/" + table + "(PartitionKey='" + partitionKey + "',RowKey='" + rowKey + "')";
}

std::string TableStorePeer::tableOf(const std::string& path) {
    if (path.size() < 2 || path[0] != '/' || path.back() != ')')
        return "";
    std::size_t open = path.find("(PartitionKey='");
    // The name lies between the slash and the bracket: in "/T(PartitionKey='p',RowKey='r')" open
    // is 2 and the result is "T". An open of 1 would mean an empty name.
    if (open == std::string::npos || open < 2)
        return "";
    // The last comparison keeps the quote that opens the row key from also serving as the closing
    // one: a path ending in "',RowKey=')" is refused, while an empty key, ending in
    // "',RowKey='')", passes.
    std::size_t row = path.find("',RowKey='", open);
    if (row == std::string::npos || path.compare(path.size() - 2, 2, "')") != 0 ||
        row + std::strlen("',RowKey='") > path.size() - 2)
        return "";
    return path.substr(1, open - 1);
}

// Checks the form only: digits are not checked for range, nor the weekday against the date. The
// length test comes first, as the fixed positions after it rely on 29 characters.
bool TableStorePeer::isRfc1123Date(const std::string& text) {
    static const char* const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // "Sun, 06 Nov 1994 08:49:37 GMT"
    if (text.size() != 29)
        return false;
    return tableStoreOneOf(text, 0, kDays, 7) && text.compare(3, 2, ", ") == 0 &&
           tableStoreDigits(text, 5, 2) && text[7] == ' ' && tableStoreOneOf(text, 8, kMonths, 12) &&
           text[11] == ' ' && tableStoreDigits(text, 12, 4) && text[16] == ' ' &&
           tableStoreDigits(text, 17, 2) && text[19] == ':' && tableStoreDigits(text, 20, 2) &&
           text[22] == ':' && tableStoreDigits(text, 23, 2) && text.compare(25, 4, " GMT") == 0;
}

Answer TableStorePeer::answer(const Request& request) {
    const std::string table = tableOf(request.path);
    std::lock_guard<std::mutex> lock(mutex_);
    auto known = tables_.find(table);
    if (table.empty() || known == tables_.end())
        return Answer::text(404, "no such table");
    if (request.query != known->second)
        return Answer::text(403, "access refused");
    // The version must match exactly and the date must have the right form, while the other two
    // headers need only be present.
    if (request.header("x-ms-version") != "2012-02-12" ||
        !isRfc1123Date(request.header("x-ms-date")) || !request.hasHeader("Content-Type") ||
        !request.hasHeader("DataServiceVersion"))
        return Answer::text(400, "bad request headers");
    // A queued failure comes before the method is looked at, so a PUT that receives one stores
    // nothing.
    if (!trouble_.empty()) {
        Answer a = std::move(trouble_.front());
        trouble_.pop_front();
        return a;
    }
    if (request.method == "GET") {
        auto it = entities_.find(request.path);
        if (it == entities_.end())
            return Answer::text(404, "no such entity");
        return Answer::text(200, it->second, "application/atom+xml");
    }
    if (request.method == "PUT") {
        // The limit itself is allowed: with a limit of 100, a body of 100 bytes is stored and one
        // of 101 gets 413.
        if (request.body.size() > maxEntityBytes_)
            return Answer::text(413, "entity too large");
        // Inserts or replaces the whole entity; a later GET of the same path returns these bytes
        // unchanged.
        entities_[request.path] = request.body;
        return Answer::text(204, "", "");
    }
    return Answer::text(405, "method not allowed");
}

}  // namespace testpeer
