// The news items the server sends (`NewsRecord`) with their stream form, and
// the information shower `CInfoShower` that queues them for display, reached
// through `GetInfoShower()`. The shower's display half is still to come:
// today it keeps the list and the position of the next item. Controller.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/storage/bin_stream.h"
#include "foundation/text/wide_string.h"

struct NewsRecord {
  int32_t id = 0;
  double time = 0;  // UTC day count
  VXString caption, text, link;
  vx_vector<unsigned char> bytes;  // carried to the shower unchanged
};

class CInfoShower : public VxOwnNewDelete {
 public:
  // Appends a copy of every record, in order; the items queued stay.
  void SetData(const vx_vector<NewsRecord>& records);
  void ClearNews() { news.clear(); }
  const vx_vector<NewsRecord>& GetNews() const { return news; }
  // The index of the next item to show.
  size_t GetNewsIndex() const { return newsIndex; }

 private:
  size_t newsIndex = 0;
  vx_vector<NewsRecord> news;
};

// The one shower of the process, made on the first call.
CInfoShower* GetInfoShower();

namespace VxIo {
int ToBinStream(CBinStream& s, const NewsRecord& v);
// A byte count beyond the bytes left fails the stream before any room is
// taken.
int FromBinStream(CBinStream& s, NewsRecord& v);
// u32 count, then the records; the records before the first that fails are
// kept (and the stream is left failed).
int ReadNewsArray(CBinStream& s, vx_vector<NewsRecord>& out);
int WriteNewsArray(CBinStream& s, const vx_vector<NewsRecord>& records);
}  // namespace VxIo
