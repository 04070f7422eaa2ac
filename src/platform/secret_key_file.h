// The default keeper of the key that protects stored secrets: a random
// 32-byte key in "secret.key" in the documents folder, readable by the owner
// only. Platform layer; the shell registers it as the secret key provider.
#pragma once

#include <cstdint>

#include "foundation/vx_types.h"

// Reads the key from path, or makes it there (owner-only, never over an
// existing file) when the file does not exist. A file of another size, a
// link or anything but a plain file is refused and left as it is: replacing
// it would make every value protected under the old key unreadable.
bool VxLoadOrCreateKeyFile(const vxchar* path, uint8_t key[32]);
// The provider: the key file in the documents folder; false while the data
// folder is unknown.
bool VxDocumentsSecretKey(uint8_t key[32]);
