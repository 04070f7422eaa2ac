#include "online_links/traffic_ari_file.h"

#include <cstdio>
#include <new>

#include "foundation/checksums/standard_crc32.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/storage/bin_stream.h"
#include "foundation/storage/durable_file.h"
#include "foundation/storage/wide_file.h"
#include "platform/folders.h"

namespace {

const vxchar kFileName[] = u"ta.bin";
const vxchar kTempName[] = u"ta._bin";

// A documents-folder path; empty when it does not fit.
struct DocPath {
  explicit DocPath(const vxchar* name) { AddDocumentsFolder(units, name); }
  vxchar units[VX_PATH_UNITS] = {};
};

uint32_t Word(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

bool VxSaveTrafficAriFile(const CSrvProtTrafficAri::c_ari* records, size_t count) {
  const DocPath target(kFileName), temp(kTempName);
  try {
    vx_vector<CSrvProtTrafficAri::c_ari> list(records, records + count);
    VxIo::CBinStreamUCharVec payload;
    VxIo::ToBinStream(payload, list);
    if (!payload.IsValid()) throw std::bad_alloc();
    const vx_vector<unsigned char>& bytes = payload.GetVector();
    VxIo::CBinStreamUCharVec file;
    VxIo::WriteLE(file, kTrafficAriFileMagic, 4);
    VxIo::WriteLE(file, kTrafficAriFileVersion, 4);
    VxIo::WriteLE(file, PTQ2_Crc32(bytes.data(), vxulong(bytes.size())), 4);
    VxIo::WriteLE(file, bytes.size(), 4);
    file.Write(bytes.data(), unsigned(bytes.size()));
    if (!file.IsValid()) throw std::bad_alloc();
    if (!VxDurableReplace(temp.units, target.units, file.GetVector().data(), file.GetVector().size())) {
      trace("ta.bin: the traffic reports could not be saved");
      return false;
    }
  } catch (const std::bad_alloc&) {
    trace("ta.bin: the traffic reports could not be saved, out of memory");
    return false;
  }
  return true;
}

const char* VxParseTrafficAriFile(const unsigned char* data, size_t n, vx_vector<CSrvProtTrafficAri::c_ari>& out) {
  if (n < kTrafficAriFileHeader || n - kTrafficAriFileHeader < Word(data + 12)) return "is cut short";
  if (Word(data) != kTrafficAriFileMagic || Word(data + 4) != kTrafficAriFileVersion)
    return "is not a traffic-report queue of this version";
  const unsigned char* payload = data + kTrafficAriFileHeader;
  const uint32_t size = Word(data + 12);
  if (PTQ2_Crc32(payload, size) != Word(data + 8)) return "is damaged (checksum)";
  VxIo::CBinStreamReadMemBuf s(payload, size);
  if (!VxIo::FromBinStream(s, out)) return "holds a record list that does not fit it";
  return nullptr;
}

bool VxLoadTrafficAriFile(vx_vector<CSrvProtTrafficAri::c_ari>& out) {
  const DocPath target(kFileName), temp(kTempName);
  if (!VxDurableRecover(temp.units, target.units)) return false;
  vx_vector<CSrvProtTrafficAri::c_ari> records;
  const char* problem = nullptr;
  try {
    vx_vector<unsigned char> bytes;
    problem = VxReadWholeFile(target.units, bytes) ? VxParseTrafficAriFile(bytes.p_arr(), bytes.size(), records)
                                                   : "cannot be read";
  } catch (const std::bad_alloc&) {
    problem = "could not be read, out of memory";
  }
  if (problem) {
    // The file stays for the next save or upload to replace.
    trace("ta.bin %s: the traffic reports queued before were not loaded", problem);
    return false;
  }
  out.swap(records);
  return true;
}

void VxRemoveTrafficAriFile() {
  const DocPath target(kFileName);
  RemoveFile(target.units);
}
