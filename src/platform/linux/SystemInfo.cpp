/*
 * Gathers facts about the machine from the system's interface list, uname and Poco's random UUIDs.
 * osVersion hands the kernel's release text to parseVersionNumbers, which works on plain text and
 * needs no system call.
 */
#include "platform/linux/SystemInfo.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/utsname.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include <Poco/UUIDGenerator.h>

#include "utils/StringUtils.h"

namespace linuxsys {

bool firstAdapterAddress(HardwareAddress& out) {
    struct ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return false;
    bool found = false;
    for (struct ifaddrs* it = list; it && !found; it = it->ifa_next) {
        // An interface may have no address at all. Only the AF_PACKET entries carry the hardware
        // address, and only they may be read as sockaddr_ll.
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_PACKET) continue;
        if (it->ifa_flags & IFF_LOOPBACK) continue;
        const auto* link = reinterpret_cast<const struct sockaddr_ll*>(it->ifa_addr);
        // HardwareAddress holds exactly 6 bytes, so addresses of other lengths are passed over.
        if (link->sll_halen != 6) continue;
        bool allZero = true;
        for (int i = 0; i < 6; ++i) allZero = allZero && link->sll_addr[i] == 0;
        if (allZero) continue;
        for (int i = 0; i < 6; ++i) out[i] = link->sll_addr[i];
        found = true;
    }
    ::freeifaddrs(list);
    return found;
}

std::string formatHardwareAddress(const HardwareAddress& a) {
    // Six pairs of digits, five colons and the closing null make 12 + 5 + 1 = 18.
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", a[0], a[1], a[2], a[3],
                  a[4], a[5]);
    return text;
}

std::string newGuid() {
    return toUpper(Poco::UUIDGenerator::defaultGenerator().createRandom().toString());
}

bool parseVersionNumbers(const std::string& release, int& major, int& minor) {
    const char* p = release.c_str();
    // strtol would accept leading blanks and a sign, so a digit is required first, here and after
    // the dot.
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    char* end = nullptr;
    long first = std::strtol(p, &end, 10);
    // For "6.1.0-18-amd64" end stands on the first dot, and the second number stops at the next
    // one, giving 6 and 1. "6" or "6.x" fails here, with major and minor left untouched.
    if (*end != '.' || !std::isdigit(static_cast<unsigned char>(end[1]))) return false;
    long second = std::strtol(end + 1, &end, 10);
    major = static_cast<int>(first);
    minor = static_cast<int>(second);
    return true;
}

bool osVersion(int& major, int& minor) {
    struct utsname name;
    if (::uname(&name) != 0) return false;
    return parseVersionNumbers(name.release, major, minor);
}

}  // namespace linuxsys
