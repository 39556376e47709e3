#pragma once
// A cloud table store spoken by a TestPeer for tests (and by qz_testpeer_run --table-store):
// one Atom entry per entity, addressed as "/<table>(PartitionKey='<pk>',RowKey='<rk>')"
// followed by the table's shared-access query.
//   GET  the stored entry (200, "application/atom+xml"), or 404 for an absent entity
//   PUT  stores the body as the entity's entry (204); a body over maxEntityBytes gets 413
// Every request must carry the table's exact access query (else 403), "x-ms-version"
// 2012-02-12, an RFC 1123 "x-ms-date", "Content-Type" and "DataServiceVersion" (else 400).
// Unknown tables answer 404. failNext() makes the next entity requests answer otherwise
// (slowly, cut, oversized, 500, garbage): the trouble is used once each, in order.
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "TestPeer.h"

namespace testpeer {

class TableStorePeer {
public:
    static constexpr std::size_t kDefaultMaxEntityBytes = 1u << 20;

    explicit TableStorePeer(TestPeer& peer);
    ~TableStorePeer();
    TableStorePeer(const TableStorePeer&) = delete;
    TableStorePeer& operator=(const TableStorePeer&) = delete;

    // Makes a table reachable with this access query (the text after "?", without it).
    void addTable(const std::string& table, const std::string& accessQuery);
    void setMaxEntityBytes(std::size_t bytes);
    void failNext(Answer answer);

    // The stored entry of an entity ("" when absent) and whether it exists.
    std::string entity(const std::string& path) const;
    bool hasEntity(const std::string& path) const;
    void putEntity(const std::string& path, const std::string& entry);

    // "/<table>(PartitionKey='<pk>',RowKey='<rk>')"
    static std::string entityPath(const std::string& table, const std::string& partitionKey,
                                  const std::string& rowKey);
    // The table of an entity path ("" when the path is not one).
    static std::string tableOf(const std::string& path);
    // Whether the text is an RFC 1123 date as "Sun, 06 Nov 1994 08:49:37 GMT".
    static bool isRfc1123Date(const std::string& text);

private:
    Answer answer(const Request& request);

    TestPeer& peer_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> tables_;    // table -> access query
    std::map<std::string, std::string> entities_;  // entity path -> entry
    std::deque<Answer> trouble_;
    std::size_t maxEntityBytes_ = kDefaultMaxEntityBytes;
};

}  // namespace testpeer
