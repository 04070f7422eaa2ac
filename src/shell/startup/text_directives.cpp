// Directive texts into record streams: positions are collected keyword by
// keyword, each directive is checked while it is sized, and the stream is
// written into one block sized beforehand.
#include "shell/startup/text_directives.h"

#include <algorithm>
#include <cstring>

#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_number.h"
#include "foundation/text/wide_runtime.h"
#include "foundation/text/wide_scan.h"

namespace {

constexpr int kMaxDirectives = 31;
constexpr long kMaxRoutePoints = 256;
constexpr int kMaxSpeechLines = 8;
constexpr size_t kHeader = 8;
constexpr size_t kSpeechHead = 48;
constexpr int kViewNumbers = 5;

VxObtainedDataSink g_sink = nullptr;

enum Kind { kView, kSetRoute, kDelRoute, kShow, kHide, kSpeech };

struct Keyword {
  Kind kind;
  const vxchar* text;
  size_t length;
  uint32_t type;
};

// The search order; text order is restored by sorting the positions.
const Keyword kKeywords[] = {
    {kView, u"view ", 5, kVxExchangeCamera},          {kSetRoute, u"setroute ", 9, kVxExchangeRoutePoints},
    {kDelRoute, u"delroute", 8, kVxExchangeClearRoute}, {kShow, u"show", 4, kVxExchangeShow},
    {kHide, u"hide", 4, kVxExchangeHide},           {kSpeech, u"speechrecognize", 15, kVxRecordSpeech},
};

struct Directive {
  const vxchar* at;
  const Keyword* keyword;
  size_t size;
};

// Little-endian fields into the stream block; nothing is written past its
// end, so a size that does not add up shows in Written().
class StreamWriter {
 public:
  StreamWriter(unsigned char* block, size_t size) : block_(block), size_(size) {}
  void U32(uint32_t v) {
    unsigned char bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    Put(bytes, 4);
  }
  void F64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    U32(uint32_t(bits));
    U32(uint32_t(bits >> 32));
  }
  void U16(vxchar v) {
    unsigned char bytes[2] = {uint8_t(v), uint8_t(v >> 8)};
    Put(bytes, 2);
  }
  void Zeros(size_t n) {
    for (size_t i = 0; i < n; ++i) Put(reinterpret_cast<const unsigned char*>("\0"), 1);
  }
  size_t Written() const { return failed_ ? size_ + 1 : at_; }
  // Patches a 32-bit field already written.
  void U32At(size_t offset, uint32_t v) {
    if (offset + 4 > at_) return;
    for (int i = 0; i < 4; ++i) block_[offset + i] = uint8_t(v >> (8 * i));
  }

 private:
  void Put(const unsigned char* bytes, size_t n) {
    if (failed_ || at_ + n > size_) {
      failed_ = true;
      return;
    }
    std::memcpy(block_ + at_, bytes, n);
    at_ += n;
  }
  unsigned char* block_;
  size_t size_;
  size_t at_ = 0;
  bool failed_ = false;
};

// The five numbers of a view directive, read from the blank that ends the
// keyword; false when any is missing.
bool ReadView(const vxchar* at, double out[kViewNumbers]) {
  return vxswscanf(at + 4, u"%lf %lf %lf %lf %lf", &out[0], &out[1], &out[2], &out[3], &out[4]) ==
         kViewNumbers;
}

// The point count of a setroute directive (1..256) with every coordinate
// readable; 0 otherwise. Coordinates go to the writer when one is given.
long ReadRoute(const vxchar* at, StreamWriter* writer) {
  const vxchar* start = at + 9;
  vxchar* end = nullptr;
  const long n = vxwcstol(start, &end, 10);
  if (end == start || n < 1 || n > kMaxRoutePoints) return 0;
  if (writer) writer->U32(uint32_t(n));
  const vxchar* p = end;
  for (long i = 0; i < 2 * n; ++i) {
    int error = 0;
    const double v = vxwcstod_ex(p, &end, &error);
    if (error != 0 || end == p) return 0;
    if (writer) writer->F64(v);
    p = end;
  }
  return n;
}

// The first line feed after the speech keyword, or null.
const vxchar* SpeechLines(const vxchar* at) { return vxwcschr(at + 15, u'\n'); }

size_t SpeechSize(const vxchar* at) {
  const vxchar* lf = SpeechLines(at);
  return kSpeechHead + 2 * (lf ? vxwcslen(lf) : 0);
}

// The record size of a directive, 0 when it is refused.
size_t DirectiveSize(const Keyword& keyword, const vxchar* at) {
  double view[kViewNumbers];
  switch (keyword.kind) {
    case kView: return ReadView(at, view) ? 48 : 0;
    case kSetRoute: {
      const long n = ReadRoute(at, nullptr);
      return n ? 12 + 16 * size_t(n) : 0;
    }
    case kSpeech: return SpeechSize(at);
    default: return kHeader;
  }
}

// Up to 31 directives in search order. A setroute that fails ends the search
// for setroute; a view without its five numbers is passed over.
int CollectDirectives(const vxchar* text, Directive out[kMaxDirectives]) {
  int count = 0;
  for (const Keyword& keyword : kKeywords) {
    const vxchar* from = text + 1;
    while (count < kMaxDirectives) {
      const vxchar* hit = vxwcsstr(from, keyword.text);
      if (!hit) break;
      from = hit + 1;
      const size_t size = DirectiveSize(keyword, hit);
      if (size == 0 && keyword.kind == kSetRoute) break;
      if (size != 0) out[count++] = Directive{hit, &keyword, size};
    }
    if (count == kMaxDirectives) break;
  }
  return count;
}

// Lines after the first line feed, at most eight; a final empty piece after
// a closing line feed is not a line. The address words hold each line's byte
// offset in the record: a 32-bit word cannot hold an address on every host.
void WriteSpeech(const vxchar* at, size_t recordStart, size_t size, StreamWriter& w) {
  const vxchar* lf = SpeechLines(at);
  w.U32(lf ? 0 : 1);
  w.U32(0);  // line count, patched below
  w.Zeros(4 * kMaxSpeechLines);
  uint32_t lines = 0;
  size_t offset = kSpeechHead;
  for (const vxchar* s = lf ? lf + 1 : nullptr; s && *s && lines < kMaxSpeechLines; ++lines) {
    const vxchar* e = s;
    while (*e && *e != u'\n') ++e;
    w.U32At(recordStart + 16 + 4 * lines, uint32_t(offset));
    for (const vxchar* c = s; c < e; ++c) w.U16(*c);
    w.U16(0);
    offset += 2 * size_t(e - s + 1);
    s = *e ? e + 1 : nullptr;
  }
  w.U32At(recordStart + 12, lines);
  if (size > offset) w.Zeros(size - offset);
}

void WriteDirective(const Directive& d, StreamWriter& w) {
  const size_t start = w.Written();
  w.U32(d.keyword->type);
  w.U32(uint32_t(d.size));
  double view[kViewNumbers];
  switch (d.keyword->kind) {
    case kView:
      if (ReadView(d.at, view)) {
        for (double v : view) w.F64(v);
      }
      break;
    case kSetRoute: ReadRoute(d.at, &w); break;
    case kSpeech: WriteSpeech(d.at, start, d.size, w); break;
    default: break;
  }
}

}  // namespace

void VxSetObtainedDataSink(VxObtainedDataSink sink) { g_sink = sink; }

void HandleObtainedData(int size, void* data) {
  if (g_sink && data && size > 0) g_sink(size, data);
}

void HandleObtainedDataString(const vxchar* text) {
  if (!text || vxwcsncmp(text, u"vxcmd ", 6) != 0) return;
  Directive directives[kMaxDirectives];
  const int count = CollectDirectives(text, directives);
  size_t total = kHeader;
  for (int i = 0; i < count; ++i) total += directives[i].size;
  if (total > 0x7FFFFFFF) return;
  std::sort(directives, directives + count,
            [](const Directive& a, const Directive& b) { return a.at < b.at; });
  auto* block = static_cast<unsigned char*>(chkMalloc(0, uint32_t(total), __FILE__, __LINE__));
  if (!block) return;
  StreamWriter writer(block, total);
  for (int i = 0; i < count; ++i) WriteDirective(directives[i], writer);
  writer.U32(kVxExchangeEnd);
  writer.U32(kHeader);
  if (writer.Written() == total) HandleObtainedData(int(total), block);
  chkFree(0, block, __FILE__, __LINE__);
}
