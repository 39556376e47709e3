#pragma once
// Machine facts the desktop devices report: the first network adapter's hardware address,
// a new GUID and the operating system's version numbers.
#include <array>
#include <string>

namespace linuxsys {

using HardwareAddress = std::array<unsigned char, 6>;

// The hardware address of the first network adapter (in the system's interface order) that
// is not a loopback and whose address is not all zeros. False when there is none.
bool firstAdapterAddress(HardwareAddress& out);

// "%02X:%02X:%02X:%02X:%02X:%02X".
std::string formatHardwareAddress(const HardwareAddress& address);

// A new random GUID in the registry form without braces: 8-4-4-4-12 upper-case
// hexadecimal digits.
std::string newGuid();

// The kernel's major and minor version numbers (from uname); false when they cannot be read.
bool osVersion(int& major, int& minor);

// The numbers at the start of a release text such as "6.1.0-18-amd64"; false unless both
// a major and a minor number are there.
bool parseVersionNumbers(const std::string& release, int& major, int& minor);

}  // namespace linuxsys
