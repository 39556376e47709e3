#pragma once
// The mini game's list shuffle over the program's 15-bit generator: for i from 1 to n - 1,
// entry i is swapped with entry r mod (i + 1), where r joins as many 15-bit values as are
// needed to reach i. `next` gives the values (qzRand in the game, a script in tests).
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace rpg {

template <class T>
void randomShuffle(std::vector<T>& list, const std::function<int()>& next) {
    for (std::size_t i = 1; i < list.size(); ++i) {
        uint64_t r = static_cast<uint64_t>(next()) & 0x7FFF;
        uint64_t range = 0x7FFF;
        while (range < i) {
            r = (r << 15) | (static_cast<uint64_t>(next()) & 0x7FFF);
            range = (range << 15) | 0x7FFF;
        }
        std::swap(list[i], list[static_cast<std::size_t>(r % (i + 1))]);
    }
}

}  // namespace rpg
