/*
 * Computes the current colour of a flash and steps its record. Time is not added here: the caller
 * has to advance elapsed between calls.
 */
#include "shop/FlashColor.h"

#include <cmath>

#include "utils/StringUtils.h"

uint32_t blendFlashColor(FlashColorRecord& record, uint32_t labelColor) {
    if (!record.active) return labelColor;
    if (record.halfPeriods <= 0 || !(record.duration > 0) || !std::isfinite(record.duration)) {
        record.active = false;
        return labelColor;
    }
    const double halfPeriod = record.duration / record.halfPeriods;
    if (!std::isfinite(record.elapsed)) record.elapsed = halfPeriod;
    if (record.elapsed >= halfPeriod) {
        // The surplus carries over: 600 ms in 6 half-periods gives 100 each, so elapsed 130
        // becomes 30 in the next one, a fraction of 0.3.
        record.elapsed -= halfPeriod;
        ++record.index;
        if (record.index >= record.halfPeriods) {
            record.active = false;
            return labelColor;
        }
    }
    double fraction = record.elapsed / halfPeriod;
    if (fraction < 0) fraction = 0;
    if (fraction > 1) fraction = 1;
    const float t = static_cast<float>(fraction);
    return record.index % 2 == 0 ? lerpColor(record.color, labelColor, t) : lerpColor(labelColor, record.color, t);
}
