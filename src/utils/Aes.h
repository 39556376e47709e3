#pragma once
// AES decryption (FIPS-197) and CBC-mode decryption (NIST SP 800-38A).
//
// The key is always supplied by the caller (it is a configuration setting, never a constant
// of the program); nothing here logs or keeps it beyond the caller's context.
#include <cstddef>
#include <cstdint>

// Decryption round keys of the equivalent inverse cipher: the encryption key schedule in
// reverse round order, with InvMixColumns applied to every round key but the first and last.
struct AesContext {
    int rounds = 0;                // 10, 12 or 14
    uint32_t roundKeys[60] = {};   // 4 * (rounds + 1) words
};

// Prepares ctx for decryption with a key of keyBits (128, 192 or 256) bits. Returns 0 on
// success, 1 for any other key size (ctx is then left unchanged). The lookup tables are
// built once, by the first call in the process.
int aesSetKey(int keyBits, const unsigned char* key, AesContext* ctx);

// The inverse cipher on one 16-byte block. input and output may be the same block.
void aesDecryptBlock(const unsigned char* input, const AesContext* ctx, unsigned char* output);

// CBC decryption of length bytes. Every whole 16-byte block is decrypted and chained; a
// trailing partial block is copied unchanged. No padding is checked or removed. input and
// output may be the same buffer.
void aesCbcDecrypt(const AesContext* ctx, const unsigned char* iv, const unsigned char* input,
                   unsigned char* output, std::size_t length);
