// "ta.bin" in the documents folder: the traffic-report records not yet
// uploaded, kept across failures and restarts. One layout, read and written
// here for every sender: "TARI", a u32 version 0, the CRC-32 and the length
// of the payload, then the counted record list. Online links.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "online_links/traffic_ari_protocol.h"

constexpr uint32_t kTrafficAriFileMagic = 0x49524154;  // "TARI"
constexpr uint32_t kTrafficAriFileVersion = 0;
constexpr unsigned kTrafficAriFileHeader = 16;

// Replaces the file with these records through the durable replace; false
// (with a trace line) when it could not be written.
bool VxSaveTrafficAriFile(const CSrvProtTrafficAri::c_ari* records, size_t count);
// The file's records in out (replaced); false, out untouched and a trace
// line, when it is missing, cut, damaged or of another version.
bool VxLoadTrafficAriFile(vx_vector<CSrvProtTrafficAri::c_ari>& out);
// The records of a whole file image appended to out; null when it is whole
// and sound, else what is wrong with it (out then undefined).
const char* VxParseTrafficAriFile(const unsigned char* data, size_t n, vx_vector<CSrvProtTrafficAri::c_ari>& out);
void VxRemoveTrafficAriFile();
