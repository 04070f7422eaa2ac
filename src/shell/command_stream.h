// The command stream to the host: up to 16 short 8-bit texts the engine
// asks the host to act on, fetched oldest first. Shell layer.
#pragma once

#include <cstddef>

// Queues a command (cut at 259 characters); dropped when 16 are queued.
void AddCommandToStream(const char* text);
// Copies the oldest command into out (260 bytes); false when none is queued.
bool VxTakeCommand(char* out);
