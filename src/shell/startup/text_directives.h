// Text directives from other applications ("vxcmd view ...", "setroute ...",
// ...) turned into the binary record stream the navigation view's exchange
// consumes, and the hand-over of such streams. Shell layer.
#pragma once

#include <cstdint>

#include "foundation/vx_types.h"
#include "mapview/navi/app_exchange.h"

// The stream's records are the companion exchange's (every record starts
// with its type and its size, header included, both 32-bit little-endian),
// and one the exchange passes over: a speech request.
constexpr uint32_t kVxRecordSpeech = 8;

// Where streams go once the navigation view exists; the caller keeps the
// block. Null while there is no view (streams are then dropped).
typedef void (*VxObtainedDataSink)(int size, void* data);
void VxSetObtainedDataSink(VxObtainedDataSink sink);

void HandleObtainedData(int size, void* data);
// Parses the directives of a text that starts with "vxcmd " into one stream
// and hands it to HandleObtainedData; other texts are ignored.
void HandleObtainedDataString(const vxchar* text);
