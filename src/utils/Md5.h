#pragma once
// The MD5 message digest (RFC 1321).
#include <cstddef>
#include <cstdint>
#include <string>

class Md5Context {
public:
    Md5Context();
    void update(const void* bytes, std::size_t length);
    // Appends the padding and the length, produces the digest and wipes the block buffer
    // and the length. Further updates are ignored.
    void finalize();
    // 32 lower-case hex digits; empty before finalize().
    std::string hexDigest() const;
    const unsigned char* digest() const { return digest_; }

private:
    void transform(const unsigned char* block);

    bool finalized_ = false;
    unsigned char buffer_[64] = {};
    uint32_t bitCount_[2] = {0, 0};  // low, high
    uint32_t state_[4];
    unsigned char digest_[16] = {};
};

// The MD5 digest of the text's bytes as 32 lower-case hex digits.
std::string md5Hex(const std::string& text);
