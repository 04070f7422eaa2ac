// The ChaCha20 stream cipher, the Poly1305 one-time authenticator and their
// combination as an authenticated encryption with associated data (256-bit
// key, 96-bit nonce, 128-bit tag). Foundation layer; no state, any thread.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t VX_AEAD_KEY_BYTES = 32;
constexpr size_t VX_AEAD_NONCE_BYTES = 12;
constexpr size_t VX_AEAD_TAG_BYTES = 16;

// One 64-byte key stream block for the given block counter.
void VxChaCha20Block(const uint8_t key[32], uint32_t counter, const uint8_t nonce[12],
                     uint8_t out[64]);
// out = in XOR the key stream starting at block counter; in and out may be
// the same buffer.
void VxChaCha20Xor(const uint8_t key[32], uint32_t counter, const uint8_t nonce[12],
                   const uint8_t* in, uint8_t* out, size_t n);
// The tag of a message under a one-time key (never reuse the key).
void VxPoly1305(const uint8_t key[32], const uint8_t* message, size_t n, uint8_t tag[16]);

// Encrypts n bytes of plain into cipher (n bytes) and computes the tag over
// the associated data and the cipher text.
void VxAeadSeal(const uint8_t key[32], const uint8_t nonce[12], const uint8_t* aad, size_t aadLength,
                const uint8_t* plain, size_t n, uint8_t* cipher, uint8_t tag[16]);
// Checks the tag first; only when it matches decrypts into plain (n bytes)
// and returns true. On a mismatch plain is zeroed.
bool VxAeadOpen(const uint8_t key[32], const uint8_t nonce[12], const uint8_t* aad, size_t aadLength,
                const uint8_t* cipher, size_t n, const uint8_t tag[16], uint8_t* plain);
