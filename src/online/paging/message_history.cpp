#include "online/paging/message_history.h"

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/bin_stream_containers.h"
#include "online/paging/paging_file_io.h"

namespace {

constexpr unsigned kHeaderBytes = 12;
constexpr const vxchar* kWhat = u"message history";

}  // namespace

void CLogContainer::AddMessage(double time, int code, const vxchar* peer, const vxchar* text, bool outgoing) {
  std::unique_ptr<PagingMessage> m(new PagingMessage());
  m->time = time;
  m->code = code;
  m->peer = peer ? peer : u"";
  m->text = text ? text : u"";
  m->outgoing = outgoing;
  messages.push_back(std::move(m));
}

int CLogContainer::GetMessagesByInstId(const vxchar* peer, vx_vector<PagingMessage*>& out) const {
  out.clear();
  for (const auto& m : messages)
    if (!peer || m->peer.CompareNoCase(peer) == 0) out.push_back(m.get());
  return int(out.size());
}

void CLogContainer::Clear() { messages.clear(); }

bool CLogContainer::SaveToFile(const vxchar* path) {
  if (VxRefuseSaveOverUnread(keepFile, path, kWhat)) return false;
  return VxSavePagingStore(path, kWhat, [&](VxIo::CBinStream& bytes) {
    bytes << kMagic << version << static_cast<unsigned>(messages.size());
    for (const auto& m : messages) {
      bytes << static_cast<unsigned char>(1);
      VxIo::ToBinStream(bytes, *m);
    }
  });
}

bool CLogContainer::LoadFromFile(const vxchar* path) {
  return VxLoadPagingStore(
      path, kWhat, [&](const unsigned char* data, size_t n) { return LoadFromBytes(data, n, path); }, keepFile);
}

bool CLogContainer::LoadFromBytes(const unsigned char* data, size_t n, const vxchar* what) {
  if (!what) what = kWhat;
  if (n < kHeaderBytes || n > 0xFFFFFFFFu) {
    trace(u"%ls: not a message history (%u bytes)", what, unsigned(n));
    return false;
  }
  try {
    VxIo::CBinStreamReadMemBuf s(data, unsigned(n));
    unsigned magic = 0, count = 0;
    int fileVersion = 0;
    s >> magic >> fileVersion >> count;
    if (magic != kMagic || fileVersion != version) {
      trace(u"%ls: message history of version %d refused", what, fileVersion);
      return false;
    }
    // Every entry takes at least its presence byte, so the walk ends with
    // the bytes however large the count.
    vx_vector<std::unique_ptr<PagingMessage>> read;
    for (unsigned i = 0; i < count; ++i) {
      unsigned char present = 0;
      if (!(s >> present).IsValid()) break;
      if (!present) continue;
      std::unique_ptr<PagingMessage> m(new PagingMessage());
      if (!VxIo::FromBinStream(s, *m)) {
        trace(u"%ls: message history cut after %u messages", what, unsigned(read.size()));
        break;
      }
      read.push_back(std::move(m));
    }
    messages.swap(read);
    return true;
  } catch (...) {
    VxRethrowUnlessNoMemory();
    trace(u"%ls: no memory to load the message history", what);
    keepFile = true;
    return false;
  }
}

namespace VxIo {

int ToBinStream(CBinStream& s, const PagingMessage& v) {
  s << int(v.code) << v.time << static_cast<unsigned char>(v.outgoing ? 1 : 0);
  ToBinStream<VXString>(s, v.peer);
  ToBinStream<VXString>(s, v.text);
  return s.IsValid();
}

int FromBinStream(CBinStream& s, PagingMessage& v) {
  int code = 0;
  double time = 0;
  unsigned char outgoing = 0;
  s >> code >> time >> outgoing;
  if (!s.IsValid()) return 0;
  VXString peer, text;
  if (!VxReadPagingText(s, peer) || !VxReadPagingText(s, text)) return 0;
  v.code = code;
  v.time = time;
  v.outgoing = outgoing != 0;
  v.peer = std::move(peer);
  v.text = std::move(text);
  return 1;
}

}  // namespace VxIo
