/*
 * Fetches one chart or resource over a fixed exchange of messages and appends its blocks to a
 * partial file that a later run can continue. NeedToStartProtocol runs first: it validates the
 * record, picks the start position and opens the file, or reports success at once if the partial
 * file is already full. ManageEvent then drives the exchange, each finished action starting the
 * next, from tag and user data through the answer, the request and the total size to the blocks.
 * The position, the block size and the open file are shared by all these steps. Exactly one of the
 * two record kinds is held, and the notifier used matches it.
 */
#include "online/downloads/charts_uploader.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "foundation/storage/wide_file.h"
#include "platform/platform_services.h"

namespace {

constexpr unsigned kLongestName = 255;

// The deployment names the host; a name that resolves nowhere keeps an
// unconfigured build from talking to anybody.
const vxchar kDefaultHost[] = u"download.trevalo.invalid";
// Built on first use, so the setting can be read or changed during static initialisation as well.
VXString& HostSetting() {
  static VXString host(kDefaultHost);
  return host;
}

// Reads four bytes, lowest first, whatever the byte order of the machine: 00 10 00 00 gives 4096.
// PutWord is the inverse.
uint32_t Word(const unsigned char* b) {
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void PutWord(unsigned char* b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The values are printed as signed numbers, so one above 0x7FFFFFFF appears negative. The longest
// result of the formats used here, with three numbers of eleven characters, still fits the 64
// bytes.
VXString Formatted(const char* format, uint32_t a, uint32_t b, uint32_t c) {
  char text[64];
  snprintf(text, sizeof text, format, int(a), int(b), int(c));
  VXString out;
  out.Assign(text);
  return out;
}

}  // namespace

void VxSetDownloadServerHost(const vxchar* host) { HostSetting() = host ? host : kDefaultHost; }
const vxchar* VxDownloadServerHost() { return HostSetting().c_str(); }

bool VxIsPlainFileName(const VXString& name) {
  if (name.empty() || name.size() > kLongestName) return false;
  // Two dots in a row are refused anywhere in the name, so "a..b" fails too, not only a step to
  // the parent folder.
  if (name.find(u"..") != VXString::npos) return false;
  for (vxchar c : name)
    if (c < 0x20 || c == 0x7F || c == u'/' || c == u'\\' || c == u':') return false;
  return true;
}

// The block size given here is only the one to ask for; TakeBlockSize later overwrites it with the
// size the server announces.
CSrvProtBaseChartsUploader::CSrvProtBaseChartsUploader(CSrvProtBaseChartsUploaderNotifier* chartNotifier,
                                                       CSrvProtResourceUploaderNotifier* resourceNotifier,
                                                       const CSrvProtUserData& user, const c_protocol_tag& tag,
                                                       const vxchar* folder, unsigned long blockSize)
    : m_chartNotifier(chartNotifier),
      m_resourceNotifier(resourceNotifier),
      m_user(user),
      m_tag(tag),
      m_folder(folder ? folder : u""),
      m_blockSize(uint32_t(blockSize)) {
  // The host is read once, at construction. Changing the setting later affects only downloaders
  // made afterwards.
  m_address.host = VxDownloadServerHost();
  m_address.port = kPort;
  SetInetAddr(m_address);
}

CSrvProtBaseChartsUploader::~CSrvProtBaseChartsUploader() = default;

// Callers pass either a chart or a resource, with the notifier of the same kind. Without a
// resource the chart must not be null. The caller receives the raw pointer released at the end.
CSrvProtBaseChartsUploader* CSrvProtBaseChartsUploader::Make(CSrvProtBaseChartsUploaderNotifier* chartNotifier,
                                                             CSrvProtResourceUploaderNotifier* resourceNotifier,
                                                             const CSrvProtUserData& user, const char* tag,
                                                             const CChCatalogData* chart,
                                                             const CSrvProtResourceData* resource,
                                                             const vxchar* folder, unsigned long blockSize) {
  // The request is entered in a copy of the user data, so the caller's object stays as it was and
  // can serve further downloads. The flags are added to those already set.
  CSrvProtUserData identity(user);
  if (resource) {
    identity.request = resource->requestWord;
    identity.requestParam = resource->type;
    identity.flags |= CSrvProtUserData::kRequest | CSrvProtUserData::kRequestParam;
  } else {
    identity.request = chart->chartId;
    identity.flags |= CSrvProtUserData::kRequest;
  }
  const c_protocol_tag t = {{uint8_t(tag[0]), uint8_t(tag[1]), uint8_t(tag[2]), uint8_t(tag[3])}};
  // Holding the object here frees it if copying the record or setting the prefix runs out of
  // memory.
  std::unique_ptr<CSrvProtBaseChartsUploader> p;
  try {
    p.reset(new CSrvProtBaseChartsUploader(chartNotifier, resourceNotifier, identity, t, folder, blockSize));
    if (resource) p->m_resource.reset(new CSrvProtResourceData(*resource));
    if (chart) p->m_chart.reset(new CChCatalogData(*chart));
    p->SetPrefix(resource ? u"RscUploader" : u"MapUploader");
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return p.release();
}

// Make stores one record, so when there is no resource the chart is there. The accessors below
// choose in the same way.
const VXString& CSrvProtBaseChartsUploader::FileName() const {
  return m_resource ? m_resource->fileName : m_chart->fileName;
}
uint32_t CSrvProtBaseChartsUploader::FileSize() const { return m_resource ? m_resource->fileSize : m_chart->fileSize; }
uint32_t CSrvProtBaseChartsUploader::NameId() const { return m_resource ? m_resource->fileId : m_chart->chartId; }
uint32_t CSrvProtBaseChartsUploader::Version() const { return m_resource ? m_resource->version : m_chart->version; }
uint32_t CSrvProtBaseChartsUploader::Subversion() const {
  return m_resource ? m_resource->subversion : m_chart->subversion;
}

void CSrvProtBaseChartsUploader::ClearNotifier() {
  m_chartNotifier = nullptr;
  m_resourceNotifier = nullptr;
}

// A notifier is set only together with the record of its kind, so testing the notifier is enough
// before using the record. Succeeded and Stage rely on the same pairing.
void CSrvProtBaseChartsUploader::OnFailure(int code) {
  if (m_resourceNotifier) m_resourceNotifier->OnSpRscUplFailure(*m_resource, code);
  if (m_chartNotifier) m_chartNotifier->OnSpRscUplFailure(*m_chart, code);
}

// The data still lies under the resume name at this point. The destination is only a path handed
// on; nothing here moves the file to it.
void CSrvProtBaseChartsUploader::Succeeded() {
  const VXString destination = m_folder + FileName();
  if (m_resourceNotifier) m_resourceNotifier->OnSpRscUplSuccess(*m_resource, m_resumePath.c_str(), destination.c_str());
  if (m_chartNotifier) m_chartNotifier->OnSpRscUplSuccess(*m_chart, m_resumePath.c_str(), destination.c_str());
}

void CSrvProtBaseChartsUploader::Stage() {
  if (m_resourceNotifier) m_resourceNotifier->OnSpRscUplStage(*m_resource, m_position, FileSize());
  if (m_chartNotifier) m_chartNotifier->OnSpRscUplStage(*m_chart, m_position, FileSize());
}

// False means that there is nothing to exchange with the server: the record was refused, the file
// could not be opened, memory ran out, or the download was already complete and success has been
// reported.
bool CSrvProtBaseChartsUploader::NeedToStartProtocol() {
  bool start = false;
  try {
    CheckForExisitingFile(start);
  } catch (const std::bad_alloc&) {
    WriteHistory(u"no memory", 1, false);
    start = false;
  }
  return start;
}

// The name comes from the server: it is used only as a single plain name,
// so neither it nor the resume file can land outside the folder.
bool CSrvProtBaseChartsUploader::RecordUsable() {
  const VXString& name = FileName();
  // An id or version of 0 marks a record that can't be downloaded. The name must have more than
  // four units besides being plain.
  if (NameId() && Version() && name.size() > 4 && VxIsPlainFileName(name)) return true;
  WriteHistory(Formatted("invalid catalog data (%d,%d,%d)", uint32_t(name.size()), NameId(), Version()).c_str(), 1,
               false);
  return false;
}

bool CSrvProtBaseChartsUploader::CheckForExisitingFile(bool& start) {
  start = false;
  DoWriteHistory(FileName().c_str(), int(FileSize()), 0);
  if (!RecordUsable()) return false;
  // The id, version and subversion are part of the name, so a partial file of an older version is
  // never continued with data of a newer one. For "a.map" with 12, 3 and 1 it is
  // "a.map.12.3.1.upl".
  m_resumePath = m_folder + FileName() + Formatted(".%d.%d.%d.upl", NameId(), Version(), Subversion());
  uint64_t onDisk = 0;
  const bool there = VxProbeFile(m_resumePath.c_str(), &onDisk) == VxFileState::readable;
  if (!there) onDisk = 0;
  // An earlier run fetched everything, so success is reported without connecting and start stays
  // false.
  if (there && onDisk == FileSize()) {
    m_state = kStateComplete;
    Succeeded();
    return true;
  }
  if (!OpenResumeFile(onDisk)) return false;
  start = true;
  return true;
}

// A file broken inside a block keeps its whole blocks: it is cut back to
// the last multiple of the block size asked for and resumed there. A file
// longer than the download is of no use and starts again.
bool CSrvProtBaseChartsUploader::OpenResumeFile(uint64_t onDisk) {
  m_position = 0;
  // With 10000 bytes on disk and blocks of 4096, the remainder 1808 is dropped and the position
  // becomes 8192. Testing the block size first avoids a division by zero.
  if (onDisk && m_blockSize && onDisk < FileSize()) m_position = uint32_t(onDisk - onDisk % m_blockSize);
  FILE* f = nullptr;
  if (m_position) {
    const std::string system = VxPathToSystem(m_resumePath.c_str());
    // If the file can't be cut, the position falls back to 0 and the open below empties it, since
    // appending after a broken block would shift all later data.
    if (onDisk != m_position && truncate(system.c_str(), off_t(m_position)) != 0) m_position = 0;
  }
  // Append mode continues at the end of the file, which by now equals m_position.
  f = vxwfopen(m_resumePath.c_str(), m_position ? u"ab" : u"wb");
  if (!f) {
    WriteHistory(u"unable open file for writing", 1, false);
    return false;
  }
  m_file.reset(new VxIo::CBinStreamFile(f, true));
  return true;
}

int CSrvProtBaseChartsUploader::StartProtocol(int) { return SendProtocolTag(kSendTag, m_tag); }

// The line keeps the number the server sent, 0 too.
void CSrvProtBaseChartsUploader::Fail(const vxchar* text, int number) {
  // The received number goes to the history only; ProcessFailure is given the general code.
  DoWriteHistory(text, number, kSrvProtUnknown);
  ProcessFailure(text, kSrvProtUnknown);
}

// The cases name the action that has just finished, and each starts the one that follows. The Take
// functions return nothing, so their cases give 1 even when they have reported a failure
// themselves.
int CSrvProtBaseChartsUploader::ManageEvent(int err) {
  if (err) return WriteHistory(u"error on message", err, false);
  // After ClearNotifier nobody is left to hear the result, so the exchange ends at the next event.
  if (!m_chartNotifier && !m_resourceNotifier) return WriteHistory(u"protocol stopped", -1, false);
  switch (CurAction()) {
    case kSendTag:
      return SendUserData(kSendUser, m_user);
    case kSendUser:
      return Receive(kRecvAnswer, m_word, 2);
    case kRecvAnswer:
      TakeAnswer();
      return 1;
    case kSendRequest:
      return Receive(kRecvFileSize, m_word, 4);
    case kRecvFileSize:
      TakeFileSize();
      return 1;
    case kRecvBlockSize:
      TakeBlockSize();
      return 1;
    case kRecvBlock:
      TakeBlock();
      return 1;
    default:
      return WriteHistory(u"unknown action ", CurAction(), false);
  }
}

void CSrvProtBaseChartsUploader::TakeAnswer() {
  // Two bytes, lowest first. Only 1 lets the download go on.
  m_answer = uint16_t(m_word[0] | m_word[1] << 8);
  if (m_answer != 1) {
    Fail(u"invalid answer", m_answer);
    return;
  }
  // The request is the wanted block size followed by the byte offset to start from. Asking for
  // 4096 from 8192 sends 00 10 00 00 00 20 00 00.
  m_request[0] = m_blockSize;
  m_request[1] = m_position;
  PutWord(m_word, m_request[0]);
  PutWord(m_word + 4, m_request[1]);
  Send(kSendRequest, m_word, 8);
}

void CSrvProtBaseChartsUploader::TakeFileSize() {
  m_fileSize = Word(m_word);
  // The server states the size of the whole file, also when resuming, so it is compared with the
  // record and not with what is left. A mismatch means that the record and the server's file
  // differ.
  if (m_fileSize != FileSize()) {
    Fail(u"wrong file size", int(m_fileSize));
    return;
  }
  Receive(kRecvBlockSize, m_word, 4);
}

void CSrvProtBaseChartsUploader::TakeBlockSize() {
  const uint32_t size = Word(m_word);
  // Zero would never advance the position, and the upper limit bounds the buffer that a received
  // number can ask for.
  if (size == 0 || size > kLargestBlock) {
    Fail(u"wrong block size", int(size));
    return;
  }
  // A block that leaves more to come is read together with the next
  // block's size: every socket operation costs a thread of its own, and
  // one read a block halves them.
  m_blockSize = size;
  // For a file of 10000 bytes and blocks of 4096, 4100 bytes are read at positions 0 and 4096, but
  // only 4096 at 8192, where no size follows. The sum is made in 64 bits so that it can't wrap
  // near 4 GB.
  const uint32_t want = size + (uint64_t(m_position) + size < FileSize() ? 4 : 0);
  void* buffer = AllocBuffer(want);
  if (!buffer) {
    WriteHistory(u"unable to alloc block", int(size), false);
    return;
  }
  Receive(kRecvBlock, buffer, int(want));
}

// A last block past the announced size is written only up to it, so the
// finished file is exactly as long as the catalogue says.
void CSrvProtBaseChartsUploader::TakeBlock() {
  // In the example above, 1808 bytes are left at position 8192, so only those are taken from the
  // last block.
  const uint32_t left = FileSize() - m_position;
  const uint32_t take = m_blockSize < left ? m_blockSize : left;
  MemoryGarbageCollector();
  // The stream is judged after the flush, so an error that appears only when buffered data is
  // written out still stops the download before the position moves.
  if (!m_file || !m_file->Write(GetBuffer(), take) || (m_file->Flush(), !m_file->IsValid())) {
    m_state = kStateWriteFailed;
    WriteHistory(u"writing to file", 5, false);
    return;
  }
  m_position += take;
  if (m_position >= FileSize()) m_state = kStateComplete;
  // Progress is reported before success, so the last report shows the full size as done.
  Stage();
  if (m_state != kStateComplete) {
    // More to come is the same condition under which TakeBlockSize asked for four extra bytes, so
    // the next size lies right behind the block. It is moved to m_word first because TakeBlockSize
    // reads it there and then requests a buffer again. The kRecvBlockSize action therefore occurs
    // only for the first block.
    std::memcpy(m_word, static_cast<unsigned char*>(GetBuffer()) + m_blockSize, 4);
    TakeBlockSize();
    return;
  }
  // The stream is given up before the notifier hears of the success, so that it can work on the
  // finished file.
  m_file.reset();
  Succeeded();
  SuccessfullyEnded();
}

// The public Create functions differ only in the four-character tag sent first and in which record
// and notifier they fill in.
CSrvProtBaseChartsUploader* CSrvProtResourceUploader::Create(CSrvProtResourceUploaderNotifier* notifier,
                                                             const CSrvProtUserData& user,
                                                             const CSrvProtResourceData& record,
                                                             const vxchar* folder, unsigned long blockSize) {
  return Make(nullptr, notifier, user, "RSU2", nullptr, &record, folder, blockSize);
}

CSrvProtBaseChartsUploader* CSrvProtRoadChartsUploader::Create(CSrvProtBaseChartsUploaderNotifier* notifier,
                                                               const CSrvProtUserData& user,
                                                               const CChCatalogData& chart, const vxchar* folder,
                                                               unsigned long blockSize) {
  return Make(notifier, nullptr, user, "RCU2", &chart, nullptr, folder, blockSize);
}

CSrvProtBaseChartsUploader* CSrvProtMarineChartsUploader::Create(CSrvProtBaseChartsUploaderNotifier* notifier,
                                                                 const CSrvProtUserData& user,
                                                                 const CChCatalogData& chart, const vxchar* folder,
                                                                 unsigned long blockSize) {
  return Make(notifier, nullptr, user, "MCU2", &chart, nullptr, folder, blockSize);
}

CSrvProtBaseChartsUploader* CSrvProtCommonChartsUploader::Create(CSrvProtBaseChartsUploaderNotifier* notifier,
                                                                 const CSrvProtUserData& user,
                                                                 const CChCatalogData& chart, const vxchar* folder,
                                                                 unsigned long blockSize) {
  // Any kind other than kMarine is requested as a road chart.
  return Make(notifier, nullptr, user, chart.kind == CChCatalogData::kMarine ? "MCU2" : "RCU2", &chart, nullptr,
              folder, blockSize);
}
