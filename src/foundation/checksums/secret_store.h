// Protection of secrets kept in settings files (the host's password): an
// authenticated encryption under a key the platform keeps, never in the file
// itself. Foundation layer; the platform registers the key provider.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/vx_types.h"
#include "foundation/text/wide_string.h"

// Fills key with the 32-byte secret key; false when no key can be had.
typedef bool (*VxSecretKeyProvider)(uint8_t key[32]);
// Seam: the platform (or a test) hands the key; null leaves none, so nothing
// can be protected.
void vx_set_secret_key_provider(VxSecretKeyProvider provider);

// "enc1:" then lowercase hex of a fresh 12-byte nonce, the encrypted UTF-16LE
// units and the 16-byte tag. Empty for an empty text and when no key can be
// had: the caller must then store nothing rather than the plain text.
VXString VxProtectSecret(const vxchar* plain);
// The plain text of a protected value; a value without the marker is taken
// as a plain text and returned unchanged. A marked value that is malformed
// or fails authentication (tampered, other key) gives the empty text.
VXString VxUnprotectSecret(const vxchar* stored);

// Cryptographic random bytes from the system; false when none can be had.
bool VxRandomBytes(void* out, size_t n);
