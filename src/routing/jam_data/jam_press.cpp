#include "routing/jam_data/jam_press.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "foundation/memory/memory_manager.h"
#include "routing/jam_data/jam_scrambler.h"

namespace {

constexpr uint32_t kMaxRecords = 0x100000;
constexpr unsigned kStartSize = 5;
constexpr unsigned kHeader2Size = 25;

uint32_t u32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

double f64(const uint8_t* p) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | p[i];
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

void putF64(uint8_t* p, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) p[i] = uint8_t(bits >> (8 * i));
}

// The unread rest of a buffer.
struct Bytes {
  const uint8_t* at;
  uint64_t left;

  const uint8_t* take(uint64_t n) {
    if (n > left) return nullptr;
    const uint8_t* p = at;
    at += n;
    left -= n;
    return p;
  }
  bool word(uint32_t& v) {
    const uint8_t* p = take(4);
    if (p) v = u32(p);
    return p != nullptr;
  }
};

// Bits of one column, least significant bit of each byte first, within a
// budget of bits that never passes the column's bytes.
class BitReader {
 public:
  BitReader(const uint8_t* data, uint64_t bytes, uint64_t budget)
      : m_data(data), m_bytes(bytes), m_budget(std::min(budget, bytes * 8)) {}

  bool read(unsigned width, uint32_t& v) {
    if (width > 32 || m_pos + width > m_budget) return false;
    v = width ? uint32_t(window() & (width == 32 ? 0xFFFFFFFFull : (1ull << width) - 1)) : 0;
    m_pos += width;
    return true;
  }
  // Sign bit (1 positive), two class bits for 2, 13, 21 or 32 magnitude bits.
  bool packed(uint32_t& v) {
    static const unsigned kWidths[4] = {2, 13, 21, 32};
    uint32_t sign, cls, magnitude;
    if (!read(1, sign) || !read(2, cls) || !read(kWidths[cls], magnitude)) return false;
    v = sign ? magnitude : 0u - magnitude;
    return true;
  }

 private:
  // The next 64 bits from the position, zeros past the column's bytes. A
  // read stays inside the budget, so the position's byte is always there.
  uint64_t window() const {
    const uint64_t byte = m_pos >> 3;
    uint8_t tail[9] = {};
    const uint8_t* b = m_data + byte;
    if (byte + sizeof tail > m_bytes) {  // the column's last bytes
      std::memcpy(tail, b, size_t(m_bytes - byte));
      b = tail;
    }
    uint64_t w;
    std::memcpy(&w, b, 8);
    const unsigned shift = unsigned(m_pos & 7);
    return shift ? (w >> shift) | (uint64_t(b[8]) << (64 - shift)) : w;
  }

  const uint8_t* m_data;
  uint64_t m_bytes;
  uint64_t m_budget;
  uint64_t m_pos = 0;
};

// One column of n values: u32 size, then the method byte and its content.
// The values are taken in unsigned 32-bit arithmetic, so hostile constants
// wrap rather than overflow.
template <class Store>
bool readColumn(Bytes& in, uint32_t n, Store store) {
  uint32_t size;
  if (!in.word(size)) return false;
  const uint8_t* column = in.take(size);
  if (!column || size == 0) return false;
  const uint8_t method = column[0];
  const uint8_t* body = column + 1;
  const uint64_t bodyBytes = size - 1u;
  if (method == 0) {
    if (bodyBytes < uint64_t(n) * 4) return false;
    for (uint32_t i = 0; i < n; ++i) store(i, u32(body + 4 * uint64_t(i)));
    return true;
  }
  if (method > 2) return false;
  BitReader bits(body, bodyBytes, uint64_t(n) * 32 + 100);
  uint32_t a, b, first = 0, width;
  if (!bits.packed(a) || !bits.packed(b) || (method == 2 && !bits.packed(first)) || !bits.read(5, width))
    return false;
  // Raw values come last element first.
  const uint32_t lowest = method == 2 ? 1 : 0;
  for (uint32_t i = n; i > lowest; --i) {
    uint32_t raw;
    if (!bits.read(width, raw)) return false;
    store(i - 1, a + b * raw);
  }
  if (method == 2 && n) {
    uint32_t sum = first;
    store(0, sum);
    for (uint32_t i = 1; i < n; ++i) store(i, sum = sum + store.get(i));
  }
  return true;
}

// A store that writes into a field of a record array; method 2 reads back.
template <class Record, class Field>
struct FieldStore {
  Record* records;
  Field Record::*field;
  void operator()(uint32_t i, uint32_t v) const { records[i].*field = static_cast<Field>(v); }
  uint32_t get(uint32_t i) const { return static_cast<uint32_t>(records[i].*field); }
};

template <class Record, class Field>
FieldStore<Record, Field> into(Record* records, Field Record::*field) {
  return {records, field};
}

// The kind rule: "C" is scrambled, "M" plain; a key or force descrambles
// whatever the kind says.
bool readStart(const uint8_t* p, unsigned long size, bool keyed, bool* scrambled, uint32_t* version) {
  if (size < kStartSize || p[0] != 'J' || p[1] != 'A') return false;
  if (p[3] < '0' || p[3] > '9' || p[4] < '0' || p[4] > '9') return false;
  *version = uint32_t(p[3] - '0') * 10 + uint32_t(p[4] - '0');
  *scrambled = keyed || p[2] == 'C';
  return *scrambled || p[2] == 'M';
}

template <class T>
T* allocRecords(uint32_t n) {
  void* p = vx_malloc(size_t(n ? n : 1) * sizeof(T));
  if (!p) return nullptr;
  T* records = static_cast<T*>(p);
  for (uint32_t i = 0; i < n; ++i) new (records + i) T();
  return records;
}

// A private copy of a buffer whose body must be descrambled.
class BodyCopy {
 public:
  ~BodyCopy() { vx_free(m_copy); }
  const uint8_t* prepare(const void* data, unsigned long size, unsigned long headerSize, bool scramble,
                         const void* key, unsigned long keyLen) {
    if (!scramble) return static_cast<const uint8_t*>(data);
    m_copy = static_cast<uint8_t*>(vx_malloc(size ? size : 1));
    if (!m_copy) return nullptr;
    std::memcpy(m_copy, data, size);
    c_jam_scrambler::encrypt(m_copy + headerSize, size - headerSize, key, keyLen);
    return m_copy;
  }

 private:
  uint8_t* m_copy = nullptr;
};

}  // namespace

// ---- versions 3 and 4 ----

namespace JamPress {

c_file_info::~c_file_info() { reset(); }

void c_file_info::reset() {
  vx_free(records);
  records = nullptr;
  version = word1 = word2 = count = 0;
  name[0] = 0;
}

namespace {

// Start, name, the two words and the count; the header's length in *end.
bool readHeader(c_file_info& info, const uint8_t* p, unsigned long size, bool keyed, bool* scrambled,
                unsigned long* end) {
  if (!readStart(p, size, keyed, scrambled, &info.version)) return false;
  Bytes in{p + kStartSize, size - kStartSize};
  const uint8_t* length = in.take(1);
  const uint8_t* name = length ? in.take(*length) : nullptr;
  if (!name) return false;
  std::memcpy(info.name, name, *length);
  info.name[*length] = 0;
  if (!in.word(info.word1) || !in.word(info.word2) || !in.word(info.count)) return false;
  *end = size - static_cast<unsigned long>(in.left);
  return true;
}

bool readVersion3(c_file_info& info, Bytes& in) {
  if (in.left < uint64_t(info.count) * 28) return false;
  for (uint32_t i = 0; i < info.count; ++i) {
    const uint8_t* r = in.take(28);
    c_jam& j = info.records[i];
    j.value1 = u32(r);
    j.value2 = u32(r + 4);
    j.value3 = u32(r + 8);
    j.dateTime = f64(r + 16);
    j.value4 = u32(r + 24);
  }
  return true;
}

// Block k of a group of three: value 2 in the second and third, value 3 in
// the first and third.
bool readBlock4(Bytes& in, unsigned k, c_jam* all, uint32_t count, uint32_t* filled) {
  uint32_t n;
  if (!in.word(n) || n >= kMaxRecords || n > count - *filled || in.left == 0) return false;
  c_jam* r = all + *filled;
  for (uint32_t i = 0; i < n; ++i) r[i].value2 = r[i].value3 = 0xFFFFFFFFu;
  if (!readColumn(in, n, into(r, &c_jam::value1))) return false;
  if (k != 0 && !readColumn(in, n, into(r, &c_jam::value2))) return false;
  if (k != 1 && !readColumn(in, n, into(r, &c_jam::value3))) return false;
  const uint8_t* base = in.take(8);
  if (!base) return false;
  const double day0 = f64(base);
  // Seconds are signed; the date-time field holds them until converted.
  uint32_t* seconds = static_cast<uint32_t*>(vx_malloc(size_t(n ? n : 1) * 4));
  if (!seconds) return false;
  struct Seconds {
    uint32_t* s;
    void operator()(uint32_t i, uint32_t v) const { s[i] = v; }
    uint32_t get(uint32_t i) const { return s[i]; }
  };
  const bool ok = readColumn(in, n, Seconds{seconds});
  for (uint32_t i = 0; ok && i < n; ++i) r[i].dateTime = day0 + double(int32_t(seconds[i])) / 86400.0;
  vx_free(seconds);
  if (!ok || !readColumn(in, n, into(r, &c_jam::value4))) return false;
  *filled += n;
  return true;
}

bool readBody(c_file_info& info, const uint8_t* body, unsigned long size) {
  if (info.count == 0) return true;
  if (info.count >= kMaxRecords) return false;
  Bytes in{body, size};
  if (info.version == 3 && in.left < uint64_t(info.count) * 28) return false;
  if (info.version != 3 && info.version != 4) return false;
  info.records = allocRecords<c_jam>(info.count);
  if (!info.records) return false;
  if (info.version == 3) return readVersion3(info, in);
  uint32_t filled = 0;
  for (unsigned block = 0; block < 6; ++block)
    if (!readBlock4(in, block % 3, info.records, info.count, &filled)) return false;
  return filled == info.count;
}

}  // namespace

bool InflateJamsHeader(c_file_info& info, const void* data, unsigned long size) {
  info.reset();
  bool scrambled;
  unsigned long end;
  return data && readHeader(info, static_cast<const uint8_t*>(data), size, false, &scrambled, &end);
}

bool InflateJams(c_file_info& info, const void* data, unsigned long size, const void* key, unsigned long keyLen,
                 bool force) {
  info.reset();
  bool scrambled;
  unsigned long end;
  if (!data || !readHeader(info, static_cast<const uint8_t*>(data), size, force || keyLen > 0, &scrambled, &end))
    return false;
  BodyCopy copy;
  const uint8_t* bytes = copy.prepare(data, size, end, scrambled, key, keyLen);
  return bytes && readBody(info, bytes + end, size - end);
}

}  // namespace JamPress

// ---- version 5 ----

namespace JamPress2 {

c_file_info_2::~c_file_info_2() { reset(); }

void c_file_info_2::reset() {
  vx_free(records);
  records = nullptr;
  version = word1 = word2 = count = 0;
  dateTime = 0.0;
}

namespace {

bool readHeader2(c_file_info_2& info, const uint8_t* p, unsigned long size, bool keyed, bool* scrambled) {
  if (!readStart(p, size, keyed, scrambled, &info.version) || size < kHeader2Size) return false;
  info.word1 = u32(p + 5);
  info.word2 = u32(p + 9);
  info.dateTime = f64(p + 13);
  info.count = u32(p + 21);
  return true;
}

// The four column sizes of a block must lie inside the bytes before any
// record is decoded.
bool measureBlock(Bytes in) {
  for (int c = 0; c < 4; ++c) {
    uint32_t size;
    if (!in.word(size) || !in.take(size)) return false;
  }
  return true;
}

bool readBlock5(Bytes& in, c_jam_2* all, uint32_t count, uint32_t* filled) {
  uint32_t n;
  if (!in.word(n) || n >= kMaxRecords || n > count - *filled || in.left == 0 || !measureBlock(in)) return false;
  c_jam_2* r = all + *filled;
  struct Speed {
    c_jam_2* r;
    void operator()(uint32_t i, uint32_t v) const { r[i].speed = uint8_t(v); }
    uint32_t get(uint32_t i) const { return r[i].speed; }
  };
  if (!readColumn(in, n, into(r, &c_jam_2::edge)) || !readColumn(in, n, into(r, &c_jam_2::next_edge)) ||
      !readColumn(in, n, into(r, &c_jam_2::minutes)) || !readColumn(in, n, Speed{r}))
    return false;
  *filled += n;
  return true;
}

// By edge; within an edge the whole-edge records first, then by next edge.
bool decodedOrder(const c_jam_2& a, const c_jam_2& b) {
  if (a.edge != b.edge) return a.edge < b.edge;
  if ((a.next_edge == 0) != (b.next_edge == 0)) return a.next_edge == 0;
  return a.next_edge < b.next_edge;
}

// The two sort keys as unsigned numbers in the same order: the edge with its
// sign bit flipped, and the next edge one above its flipped value (0 for a
// whole-edge record, which comes first).
uint32_t edgeKey(const c_jam_2& r) { return uint32_t(r.edge) ^ 0x80000000u; }
uint64_t nextKey(const c_jam_2& r) {
  return r.next_edge == 0 ? 0 : uint64_t(uint32_t(r.next_edge) ^ 0x80000000u) + 1;
}

// One stable counting pass on 11 bits of a key.
template <class Key>
void radixPass(const c_jam_2* from, c_jam_2* to, uint32_t n, unsigned shift, Key key) {
  uint32_t counts[2049] = {};
  for (uint32_t i = 0; i < n; ++i) ++counts[((key(from[i]) >> shift) & 2047) + 1];
  for (int d = 0; d < 2048; ++d) counts[d + 1] += counts[d];
  for (uint32_t i = 0; i < n; ++i) to[counts[(key(from[i]) >> shift) & 2047]++] = from[i];
}

// Least significant digits first: the next-edge key (33 bits), then the edge
// key, each pass stable, so records equal in both keys keep their order.
// Needs scratch room for the records; false when there is none.
bool sortDecoded(c_jam_2* records, uint32_t n) {
  // Files come mostly in order already; only a list out of order is sorted.
  if (std::is_sorted(records, records + n, decodedOrder)) return true;
  auto* scratch = static_cast<c_jam_2*>(vx_malloc(size_t(n) * sizeof(c_jam_2)));
  if (!scratch) return false;
  c_jam_2* a = records;
  c_jam_2* b = scratch;
  for (unsigned shift : {0u, 11u, 22u}) {
    radixPass(a, b, n, shift, nextKey);
    std::swap(a, b);
  }
  for (unsigned shift : {0u, 11u, 22u}) {
    radixPass(a, b, n, shift, edgeKey);
    std::swap(a, b);
  }
  // Six passes end where they started, in the caller's array.
  vx_free(scratch);
  return true;
}

bool readBody2(c_file_info_2& info, const uint8_t* body, unsigned long size) {
  if (info.count == 0) return true;
  if (info.count >= kMaxRecords || info.version != 5) return false;
  info.records = allocRecords<c_jam_2>(info.count);
  if (!info.records) return false;
  Bytes in{body, size};
  uint32_t filled = 0;
  for (int block = 0; block < 2; ++block)
    if (!readBlock5(in, info.records, info.count, &filled)) return false;
  return filled == info.count && sortDecoded(info.records, info.count);
}

}  // namespace

bool InflateJamsHeader(c_file_info_2& info, const void* data, unsigned long size) {
  info.reset();
  bool scrambled;
  return data && readHeader2(info, static_cast<const uint8_t*>(data), size, false, &scrambled);
}

bool InflateJams(c_file_info_2& info, void* data, unsigned long size, const void* key, unsigned long keyLen) {
  info.reset();
  bool scrambled;
  auto* p = static_cast<uint8_t*>(data);
  if (!p || !readHeader2(info, p, size, true, &scrambled)) return false;
  c_jam_scrambler::encrypt(p + kHeader2Size, size - kHeader2Size, key, keyLen);
  return readBody2(info, p + kHeader2Size, size - kHeader2Size);
}

bool InflateJams(c_file_info_2& info, const void* data, unsigned long size) {
  info.reset();
  bool scrambled;
  if (!data || !readHeader2(info, static_cast<const uint8_t*>(data), size, false, &scrambled)) return false;
  BodyCopy copy;
  const uint8_t* bytes = copy.prepare(data, size, kHeader2Size, scrambled, nullptr, 0);
  return bytes && readBody2(info, bytes + kHeader2Size, size - kHeader2Size);
}

void EraseJamsByDateTime(c_file_info_2& info, double dateTime) {
  uint32_t kept = 0;
  for (uint32_t i = 0; i < info.count; ++i)
    if (!(info.dateTime + info.records[i].minutes / 1440.0 < dateTime)) info.records[kept++] = info.records[i];
  info.count = kept;
  if (kept == 0) {
    vx_free(info.records);
    info.records = nullptr;
  }
}

bool ChangeJamsDateTime(void* data, unsigned long size, double delta) {
  if (!data || size < 21) return false;
  auto* p = static_cast<uint8_t*>(data);
  putF64(p + 13, f64(p + 13) + delta);
  return true;
}

}  // namespace JamPress2
