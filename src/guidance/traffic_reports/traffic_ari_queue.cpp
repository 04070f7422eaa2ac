#include "guidance/traffic_reports/traffic_ari_queue.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

#include "foundation/checksums/standard_crc32.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/storage/bin_stream.h"
#include "foundation/storage/durable_file.h"
#include "foundation/storage/wide_file.h"
#include "platform/command_interface.h"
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

// The whole file; false when it cannot be read.
bool ReadAll(FILE* f, vx_vector<unsigned char>& out) {
  if (fseek(f, 0, SEEK_END) != 0) return false;
  const long end = ftell(f);
  if (end < 0 || fseek(f, 0, SEEK_SET) != 0) return false;
  out.resize(size_t(end));
  return end == 0 || fread(out.data(), 1, size_t(end), f) == size_t(end);
}

}  // namespace

CSrvProtTrafficAriManagerSinceSeven::CSrvProtTrafficAriManagerSinceSeven(c_tari_data_source& source,
                                                                         IAbstractProtocolHistory* history,
                                                                         VXProcessManager& pm)
    : m_source(source), m_history(history), m_pm(pm) {}

CSrvProtTrafficAriManagerSinceSeven* CSrvProtTrafficAriManagerSinceSeven::Create(c_tari_data_source& source,
                                                                               IAbstractProtocolHistory* history,
                                                                               VXProcessManager& pm) {
  auto* q = new CSrvProtTrafficAriManagerSinceSeven(source, history, pm);
  q->Initialize();
  pm.AddProtocol(1, q, 0.0);
  return q;
}

CSrvProtTrafficAriManagerSinceSeven::~CSrvProtTrafficAriManagerSinceSeven() {
  // An upload still running must not call back into a freed queue.
  m_pm.RemoveProcessManager(this);
  Finalize();
}

bool CSrvProtTrafficAriManagerSinceSeven::GainTrafficAri() {
  const size_t before = m_records.size();
  try {
    m_source.append_tari_data(m_records);
  } catch (const std::bad_alloc&) {
    trace("ta.bin: the traffic reports could not all be kept, out of memory");
  }
  return m_records.size() > before;
}

IAbstractProcess* CSrvProtTrafficAriManagerSinceSeven::OnStartProcess() {
  GainTrafficAri();
  CVxCommand* controller = GetCommandProcessor();
  if (!controller || !controller->GetReceiveUpd() || m_records.empty()) return nullptr;
  return StartUpload();
}

IAbstractProcess* CSrvProtTrafficAriManagerSinceSeven::StartUpload() {
  std::unique_ptr<CSrvProtUserData> user;
  try {
    user.reset(GetCommandProcessor()->GetUserData());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  if (!user) return nullptr;
  CSrvProtTrafficAri* p = CSrvProtTrafficAri::Create(this, *user, m_records.data(), m_records.size());
  if (!p) return nullptr;
  p->SetHistoric(m_history);
  m_sending = m_records.size();
  return p;
}

// Records gathered while the upload ran stay for the next one.
void CSrvProtTrafficAriManagerSinceSeven::OnSpTraSuccess() {
  m_records.erase(m_records.begin(), m_records.begin() + std::min(m_sending, m_records.size()));
  m_sending = 0;
  // Whoever wrote it, the file holds nothing the queue still needs: what
  // it kept has gone out, what came since is in memory.
  const DocPath target(kFileName);
  RemoveFile(target.units);
}

void CSrvProtTrafficAriManagerSinceSeven::OnSpTraFailure(int) {
  m_sending = 0;
  SaveToFile();
}

void CSrvProtTrafficAriManagerSinceSeven::Finalize() {
  GainTrafficAri();
  SaveToFile();
}

bool CSrvProtTrafficAriManagerSinceSeven::SaveToFile() {
  m_fileFlag = false;
  const DocPath target(kFileName), temp(kTempName);
  try {
    const size_t first = m_records.size() > kFileRecords ? m_records.size() - kFileRecords : 0;
    vx_vector<c_ari> newest(m_records.begin() + first, m_records.end());
    VxIo::CBinStreamUCharVec payload;
    VxIo::ToBinStream(payload, newest);
    if (!payload.IsValid()) throw std::bad_alloc();
    const vx_vector<unsigned char>& bytes = payload.GetVector();
    VxIo::CBinStreamUCharVec file;
    VxIo::WriteLE(file, kMagic, 4);
    VxIo::WriteLE(file, kVersion, 4);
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
  m_fileFlag = true;
  return true;
}

const char* CSrvProtTrafficAriManagerSinceSeven::ParseFile(const unsigned char* data, size_t n,
                                                           vx_vector<c_ari>& out) {
  if (n < kHeaderSize || n - kHeaderSize < Word(data + 12)) return "is cut short";
  if (Word(data) != kMagic || Word(data + 4) != kVersion) return "is not a traffic-report queue of this version";
  const unsigned char* payload = data + kHeaderSize;
  const uint32_t size = Word(data + 12);
  if (PTQ2_Crc32(payload, size) != Word(data + 8)) return "is damaged (checksum)";
  VxIo::CBinStreamReadMemBuf s(payload, size);
  if (!VxIo::FromBinStream(s, out)) return "holds a record list that does not fit it";
  return nullptr;
}

bool CSrvProtTrafficAriManagerSinceSeven::LoadFromFile() {
  m_fileFlag = false;
  const DocPath target(kFileName), temp(kTempName);
  if (!VxDurableRecover(temp.units, target.units)) return false;
  FILE* f = vxwfopen(target.units, u"rb");
  if (!f) return false;
  vx_vector<c_ari> records;
  const char* problem = nullptr;
  try {
    vx_vector<unsigned char> bytes;
    problem = ReadAll(f, bytes) ? ParseFile(bytes.data(), bytes.size(), records) : "cannot be read";
  } catch (const std::bad_alloc&) {
    problem = "could not be read, out of memory";
  }
  fclose(f);
  if (problem) {
    // The file stays for the next save or upload to replace.
    trace("ta.bin %s: the traffic reports queued before were not loaded", problem);
    return false;
  }
  m_records.swap(records);
  m_fileFlag = true;
  return true;
}

void CSrvProtTrafficAriManagerSinceSeven::RemoveTrafficAriFile() {
  if (!m_fileFlag) return;
  const DocPath target(kFileName);
  RemoveFile(target.units);
}
