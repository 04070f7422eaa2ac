// Text directives from other applications ("vxcmd view ...", "setroute ...",
// ...) turned into the binary record stream the navigation view's exchange
// consumes, and the hand-over of such streams. Shell layer.
#pragma once

#include <cstdint>

#include "foundation/vx_types.h"

// Record types of the stream; every record starts with its type and its size
// (header included), both 32-bit little-endian.
enum VxDirectiveRecord : uint32_t {
  kVxRecordView = 1,
  kVxRecordSetRoute = 4,
  kVxRecordDelRoute = 5,
  kVxRecordShow = 6,
  kVxRecordHide = 7,
  kVxRecordSpeech = 8,
  kVxRecordEnd = 0xFFFFFFFFu,
};

// Where streams go once the navigation view exists; the caller keeps the
// block. Null while there is no view (streams are then dropped).
typedef void (*VxObtainedDataSink)(int size, void* data);
void VxSetObtainedDataSink(VxObtainedDataSink sink);

void HandleObtainedData(int size, void* data);
// Parses the directives of a text that starts with "vxcmd " into one stream
// and hands it to HandleObtainedData; other texts are ignored.
void HandleObtainedDataString(const vxchar* text);
