// Fuzz target for the cloud table store's answers: the first byte picks the status (200,
// 201, 404, 500), the rest is the body, read as a download's answer. Whatever the body:
//  - a download is reported only with progress above 0 and archive bytes;
//  - every outcome posts at least one statistic and shows box 3, a refusal's box (10 another
//    player's copy, 11 a newer version's) or none; a refused copy gives no archive;
//  - archive text read from the entry that is Base64 (all the program ever stores there) comes
//    back the same when cut into pieces again; any other text is cut and read again without a
//    crash (a lone UTF-8 lead byte, for one, may take the markup after it along).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "online/CloudTableStore.h"

namespace {

bool isBase64Text(const std::string& text) {
    return text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=") ==
           std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const int kStatuses[] = {200, 201, 404, 500};
    const int status = kStatuses[data[0] % 4];
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);

    // the player of user id "1" (the keys of the seeds' entries), reading with version 3.1.35
    cloudstore::DownloadOutcome out =
        cloudstore::readDownloadAnswer(status, body, cloudstore::keysForUserId("1"), "3.1.35");
    if (out.statistics.empty()) std::abort();
    if (out.box != -1 && out.box != 3 && out.box != 10 && out.box != 11) std::abort();
    const bool refused = out.kind == cloudstore::DownloadOutcome::Kind::OtherPlayer ||
                         out.kind == cloudstore::DownloadOutcome::Kind::NewerVersion;
    if (refused && (out.comparison || out.box < 10)) std::abort();
    if (out.kind == cloudstore::DownloadOutcome::Kind::Downloaded && (out.progress <= 0 || out.archive.empty()))
        std::abort();
    if (out.kind != cloudstore::DownloadOutcome::Kind::Downloaded && !out.archive.empty()) std::abort();

    cloudstore::Entity entity = cloudstore::parseEntity(body);
    if (entity.hasSave) {
        const std::string again = cloudstore::makeEntry(
            "h", "/T(PartitionKey='1',RowKey='1')", "<d:progress>1</d:progress>" + cloudstore::makeSaveChunks(entity.archive));
        const cloudstore::Entity back = cloudstore::parseEntity(again);
        if (isBase64Text(entity.archive) && back.archive != entity.archive) std::abort();
    }
    return 0;
}
