// A notification's time in its saved record: whole seconds, read back as the same second on
// either side of 2^31 s (2038) and 2^32 s (2106); a time as an older release wrote it (signed
// 32 bits) reads as that number.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdint>
#include <string>

#include "game/Notifications.h"

namespace {

TEST(Notifications, ASavedTimeReadsBackAsTheSameSecond) {
    for (const int64_t when : {int64_t(1700000000), int64_t(INT32_MAX) + 1, (int64_t(1) << 32) + 5}) {
        NotificationInfo info("MSG", "icon.png", "", "");
        info.time = when;
        TiXmlElement element("Notification");
        info.save(element);
        NotificationInfo back;
        back.load(element);
        EXPECT_EQ(back.time, when);
    }
    struct Written {
        const char* text;
        int64_t time;
    };
    const Written written[] = {
        {"1700000000", 1700000000},
        {"-2147483000", -2147483000},
        {"4294967301", 4294967301},
    };
    for (const Written& w : written) {
        TiXmlElement element("Notification");
        TiXmlElement time("Time");
        time.InsertEndChild(TiXmlText(w.text));
        element.InsertEndChild(time);
        NotificationInfo back;
        back.time = 5;
        back.load(element);
        EXPECT_EQ(back.time, w.time) << w.text;
    }
}

}  // namespace
