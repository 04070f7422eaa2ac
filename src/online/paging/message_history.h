// The paging client's message history: the personal messages and route
// offers sent and received (`PagingMessage`), their container
// `CLogContainer` with its file "messhistory.txt", and the optional
// listener told of each logged message. Online services.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/memory/memory_manager.h"
#include "foundation/storage/bin_stream.h"
#include "foundation/text/wide_string.h"
#include "mapview/workspace/paging_file_store.h"

struct PagingMessage : public VxOwnNewDelete {
  double time = 0;  // UTC day count
  int32_t code = 0;  // 6 personal message, 11 route offer
  VXString peer;     // the sender of a received message, the addressee of a sent one
  VXString text;
  bool outgoing = false;
};

// Told of every message logged (and of received custom events); not owned.
class IPagingHistoryListener {
 public:
  virtual ~IPagingHistoryListener() = default;
  virtual void OnMessage(double time, int code, const vxchar* peer, const vxchar* text, bool outgoing) = 0;
};

class CLogContainer : public VxPagingFileStore {
 public:
  static constexpr uint32_t kMagic = 0xFF00FF00u;

  CLogContainer() = default;
  CLogContainer(const CLogContainer&) = delete;
  CLogContainer& operator=(const CLogContainer&) = delete;
  ~CLogContainer() override { Clear(); }

  void AddMessage(double time, int code, const vxchar* peer, const vxchar* text, bool outgoing);
  // With a null peer every message; otherwise those whose peer equals it
  // without regard to case, in history order. The pointers stay owned here.
  int GetMessagesByInstId(const vxchar* peer, vx_vector<PagingMessage*>& out) const;
  void Clear();
  size_t size() const { return messages.size(); }
  const PagingMessage& operator[](size_t i) const { return *messages[i]; }

  // Through the durable replace: false, the old file kept, on any failure,
  // and after a load that could not read the file there.
  bool SaveToFile(const vxchar* path) override;
  // False, the history unchanged, for a missing, short, foreign or
  // other-version file, or when memory runs out. A file cut inside a
  // message keeps the messages before it.
  bool LoadFromFile(const vxchar* path);
  bool LoadFromBytes(const unsigned char* data, size_t n, const vxchar* what);

  int32_t version = 2;

 private:
  vx_vector<std::unique_ptr<PagingMessage>> messages;
  bool keepFile = false;
};

namespace VxIo {
// The message's stream form: code, time, outgoing, peer, text.
int ToBinStream(CBinStream& s, const PagingMessage& v);
int FromBinStream(CBinStream& s, PagingMessage& v);
}  // namespace VxIo
