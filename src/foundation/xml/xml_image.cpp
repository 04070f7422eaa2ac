// The "MXXV" image of a cXml: a 104-byte header with nine section
// descriptors, then the nine arrays back to back. Loading trusts nothing in
// the image: every length, link and name position is checked before use,
// and a bad image leaves the document empty.
#include <cstring>

#include "foundation/storage/binary_file.h"
#include "foundation/text/text_convert.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/storage/wide_file.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/xml/xml_document.h"

namespace {

const vxulong kMagic = 0x5658584D;  // the bytes "MXXV"
const vxulong kVersion = 2;
const unsigned kElemSizes[cXml::kSections] = {20, 2, 8, 2, 8, 2, 2, 2, 1};

void putU32(unsigned char* p, vxulong v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

vxulong getU32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<vxulong>(p[3]) << 24);
}

uint64_t padded(uint64_t n) { return (n + 3) & ~3ull; }

}  // namespace

// Where an image is read from: a file or bytes in memory.
class cXmlImageSource {
 public:
  virtual ~cXmlImageSource() = default;
  virtual uint64_t size() const = 0;
  virtual bool read(uint64_t offset, void* dst, size_t n) = 0;
};

namespace {

class MemorySource : public cXmlImageSource {
 public:
  MemorySource(const unsigned char* data, size_t size) : m_data(data), m_size(data ? size : 0) {}
  uint64_t size() const override { return m_size; }
  bool read(uint64_t offset, void* dst, size_t n) override {
    if (offset > m_size || n > m_size - offset) return false;
    if (n) std::memcpy(dst, m_data + offset, n);
    return true;
  }

 private:
  const unsigned char* m_data;
  uint64_t m_size;
};

// One positioned read per section, straight into its place.
class FileSource : public cXmlImageSource {
 public:
  explicit FileSource(const vxchar* path) {
    if (path && m_file.openW(path)) {
      long end = m_file.getLength();
      m_size = end > 0 ? static_cast<uint64_t>(end) : 0;
    }
  }
  uint64_t size() const override { return m_size; }
  bool read(uint64_t offset, void* dst, size_t n) override {
    if (offset > m_size || n > m_size - offset || n > UINT32_MAX) return false;
    return n == 0 ||
           (m_file.positFromBeg(static_cast<unsigned>(offset)) && m_file.readTestLength(dst, static_cast<unsigned>(n)));
  }

 private:
  cBinaryFile m_file;
  uint64_t m_size = 0;
};

void traceNotRestored(const vxchar* path) {
  char name[512];
  if (!path || Wide2Char(1251, 0, path, -1, name, sizeof name) <= 0) name[0] = 0;
  name[sizeof name - 1] = 0;
  trace("'%s' is not restored", name);
}

}  // namespace

void cXml::fillHeader(unsigned char* h, const VX_FILE_SECTION* s) const {
  putU32(h + 0, kMagic);
  putU32(h + 4, kVersion);
  putU32(h + 8, kHeaderSize);
  putU32(h + 12, m_ownerStamp);
  putU32(h + 16, computeCrc());
  putU32(h + 20, static_cast<vxulong>(m_lastTop));
  putU32(h + 24, m_sorted);
  putU32(h + 28, m_converted);
  for (unsigned k = 0; k < kSections; ++k) {
    putU32(h + 32 + 8 * k, s[k].offset);
    putU32(h + 36 + 8 * k, s[k].count);
  }
}

namespace {

// Image loads and saves report running out of memory as their failure.
template <class Body>
int WithoutThrowing(Body body) {
  return VxFailOnNoMemory("load or save an xml image", body);
}

}  // namespace

// On 0 out is empty.
int cXml::storeImage(vx_vector<unsigned char>* out) const {
  if (!out) return 0;
  const int stored = WithoutThrowing([&] { return storeImageInto(out); });
  if (!stored) vx_vector<unsigned char>().swap(*out);
  return stored;
}

int cXml::storeImageInto(vx_vector<unsigned char>* out) const {
  // The image keeps 16-bit records: a wide document has no image.
  if (m_wide) return 0;
  out->assign(kHeaderSize, 0);
  VX_FILE_SECTION s[kSections];
  for (unsigned k = 0; k < kSections; ++k) {
    unsigned count = 0;
    const unsigned char* data = section(k)->getAll(&count);
    uint64_t bytes = uint64_t(count) * kElemSizes[k];
    if (out->size() + bytes > 0x7FFFFFFF) return 0;
    s[k] = {static_cast<vxulong>(out->size()), count};
    if (bytes) out->insert(out->end(), data, data + bytes);
  }
  fillHeader(out->data(), s);
  return 1;
}

// A failed write abandons the temporary file, so the old image stays.
int cXml::store(const vxchar* path) {
  return WithoutThrowing([&] { return storeFile(path); });
}

int cXml::storeFile(const vxchar* path) {
  cBinaryFile f;
  if (m_wide) {
    trace("xml document of %u records has no image", m_recs.getCount());
    return 0;
  }
  if (!path || !f.createW(path, true)) return 0;
  unsigned char h[kHeaderSize] = {};
  VX_FILE_SECTION s[kSections] = {};
  bool ok = f.write(h, kHeaderSize) != 0;
  for (unsigned k = 0; k < kSections && ok; ++k) ok = f.writeMemAsSect(section(k), &s[k], nullptr) != 0;
  fillHeader(h, s);
  ok = ok && f.positFromBeg(0) && f.write(h, kHeaderSize);
  if (!ok) {
    f.abort();
    return 0;
  }
  return f.close();
}

// Reads every section, either into one block of views or into growable
// arrays. Every descriptor was checked against the image size.
bool cXml::loadSections(cXmlImageSource& src, const VX_FILE_SECTION* s, bool asOneBlock) {
  if (asOneBlock) {
    uint64_t total = 0;
    for (unsigned k = 0; k < kSections; ++k) total += padded(uint64_t(s[k].count) * kElemSizes[k]);
    unsigned char* block = total && total <= 0x7FFFFFFF ? m_block.addEx(static_cast<unsigned>(total)) : nullptr;
    if (total && !block) return false;
    uint64_t at = 0;
    for (unsigned k = 0; k < kSections; ++k) {
      uint64_t bytes = uint64_t(s[k].count) * kElemSizes[k];
      if (!src.read(s[k].offset, block + at, bytes)) return false;
      section(k)->setMemoryData(block + at, s[k].count);
      at += padded(bytes);
    }
    return true;
  }
  for (unsigned k = 0; k < kSections; ++k) {
    uint64_t bytes = uint64_t(s[k].count) * kElemSizes[k];
    if (!bytes) continue;
    unsigned char* dst = section(k)->addEx(s[k].count);
    if (!dst || !src.read(s[k].offset, dst, bytes)) return false;
  }
  return true;
}

int cXml::restoreFrom(cXmlImageSource& src, bool asOneBlock) {
  const int restored = WithoutThrowing([&] { return restoreSections(src, asOneBlock); });
  if (!restored) reset();
  return restored;
}

int cXml::restoreSections(cXmlImageSource& src, bool asOneBlock) {
  reset();
  unsigned char h[kHeaderSize];
  if (src.size() < kHeaderSize || !src.read(0, h, kHeaderSize)) return 0;
  if (getU32(h) != kMagic || getU32(h + 4) != kVersion || getU32(h + 8) != kHeaderSize) return 0;
  VX_FILE_SECTION s[kSections];
  uint64_t sum = kHeaderSize;
  for (unsigned k = 0; k < kSections; ++k) {
    s[k].offset = getU32(h + 32 + 8 * k);
    s[k].count = getU32(h + 36 + 8 * k);
    uint64_t bytes = uint64_t(s[k].count) * kElemSizes[k];
    if (s[k].offset < kHeaderSize || s[k].offset + bytes > src.size()) return 0;
    sum += bytes;
  }
  if (asOneBlock && sum != src.size()) return 0;
  if (!loadSections(src, s, asOneBlock)) {
    reset();
    return 0;
  }
  m_ownerStamp = getU32(h + 12);
  m_lastTop = static_cast<vxlong>(getU32(h + 20));
  m_sorted = getU32(h + 24);
  m_converted = getU32(h + 28);
  if (!imageIsConsistent()) {
    reset();
    return 0;
  }
  m_loaded = 1;
  return 1;
}

static bool poolIsTerminated(const cMemStruct& pool) {
  unsigned n = pool.getCount();
  return n == 0 || *reinterpret_cast<const vxchar*>(pool.getByIndex(n - 1, nullptr)) == 0;
}

static bool tableFitsPool(const cIndStr& index) {
  const cMemStruct& table = index.entryTable();
  for (unsigned t = 0; t < table.getCount(); ++t)
    if (reinterpret_cast<const cIndStr::Entry*>(table.getByIndex(t, nullptr))->pos >= index.m_poolW.getCount())
      return false;
  return true;
}

bool cXml::recordIsConsistent(unsigned i) const {
  const VX_XML_REC* r = rec(i);
  unsigned n = m_recs.getCount();
  auto before = [i](uint16_t v) { return v == kNone || v < i; };
  auto after = [i, n](uint16_t v) { return v == kNone || (v > i && v < n); };
  auto name = [](const cIndStr& index, uint16_t v) { return v == kNone || v < index.m_poolW.getCount(); };
  // Links only point forward to children and siblings and back to parents,
  // so every walk of a loaded document ends.
  if (!before(r->parent) || !after(r->child) || !after(r->sibling)) return false;
  if (r->source >= m_sources.getCount() || !name(m_tags, r->tag) || !name(m_items, r->item)) return false;
  if (r->value == kNoValue) return true;
  if (r->value & kConvBit) return convertedAt(r) != nullptr;
  return (r->value & kPosMask) < m_values.getCount();
}

bool cXml::imageIsConsistent() const {
  unsigned n = m_recs.getCount();
  if (n > kNone || m_lastTop < -1 || m_lastTop >= static_cast<vxlong>(n)) return false;
  if (!poolIsTerminated(m_sources) || !poolIsTerminated(m_values) || !poolIsTerminated(m_tags.m_poolW) ||
      !poolIsTerminated(m_items.m_poolW) || !tableFitsPool(m_tags) || !tableFitsPool(m_items))
    return false;
  for (unsigned i = 0; i < n; ++i)
    if (!recordIsConsistent(i)) return false;
  for (unsigned k = 0; k < m_sortIndex.getCount(); ++k)
    if (*reinterpret_cast<const uint16_t*>(m_sortIndex.getByIndex(k, nullptr)) >= n) return false;
  return true;
}

int cXml::restoreImage(const unsigned char* data, size_t size, bool asOneBlock) {
  MemorySource src(data, size);
  return restoreFrom(src, asOneBlock);
}

int cXml::restore(const vxchar* path) { return restoreFile(path, false); }

int cXml::restoreAsOneBlock(const vxchar* path) { return restoreFile(path, true); }

int cXml::restoreFile(const vxchar* path, bool asOneBlock) {
  const int restored = WithoutThrowing([&] {
    FileSource src(path);
    return restoreFrom(src, asOneBlock);
  });
  if (restored) return 1;
  reset();
  // An absent copy is no fault (the first start, or one never stored): the
  // caller builds the document anew and says so in its own words.
  if (VxProbeFile(path) != VxFileState::missing) traceNotRestored(path);
  return 0;
}
