// The text form of the user's POI lists written from an editable index, and
// the one-time import of the older bookmark list into the user's POI index.
#include <utf8.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "datafiles/le_bytes.h"
#include "datafiles/stream.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/text/string_proc.h"
#include "foundation/text/text_convert.h"
#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"
#include "search/poi_text_form.h"
#include "search/search_file_writer.h"
#include "search/search_index.h"

namespace {
constexpr uint32_t kHead = 12, kDeleted = 0x8000;
constexpr uint16_t kBookmarkCode = 18000;

const char* userTopic(VX_MAP_PROPERTY p) {
  switch (p) {
    case 74: return "GeneralPOI";
    case 75: return "TrafficSign";
    case 76: return "Radars";
    default: return nullptr;
  }
}

void appendText(vx_vector<char>* out, const char* text) { out->insert(out->end(), text, text + std::strlen(text)); }

// UTF-8 of a program text; a text that cannot be converted fails the write
// rather than losing its value.
void appendUtf8(vx_vector<char>* out, const vxchar* text) {
  const size_t units = cStrProc::GetStrLengthU(text);
  vx_vector<char> bytes(units * 3 + 1, 0);
  if (Wide2Char(VX_CP_UTF8, 0, text ? text : u"", int(units), bytes.data(), int(bytes.size())) < 0)
    throw std::bad_alloc();
  VxAppendPoiTextField(out, bytes.data());
}

void appendValue(vx_vector<char>* out, const VX_VARIANT& v) {
  switch (v.type) {
    case 1: VxAppendPoiTextNumber(out, uint32_t(v.v.l)); break;
    case 2: {
      const uint32_t bits = uint32_t(v.v.l);
      float f;
      std::memcpy(&f, &bits, 4);
      VxAppendPoiTextFloat(out, f, kVxTextRealDecimals);
      break;
    }
    case 3: VxAppendPoiTextReal(out, v.v.d, kVxTextRealDecimals); break;
    case 4: appendUtf8(out, v.v.s); break;
    case 6: {
      const vxchar* list = static_cast<const vxchar*>(v.v.p);
      for (unsigned i = 1; list && i <= list[0]; ++i) {
        if (i > 1) out->push_back(',');
        VxAppendPoiTextNumber(out, list[i]);
      }
      break;
    }
    default: break;
  }
}

// Every text of the label code is the name; none is written again as a
// pair, which the reader would not take back.
void appendLine(vx_vector<char>* text, uint16_t code, const tagPOINT& at, uint16_t count, const VX_ATTRIBUTE* attrs,
                uint16_t label) {
  auto named = [&](uint16_t i) { return attrs[i].code == label && attrs[i].value.type == 4; };
  VxAppendPoiTextNumber(text, code);
  text->push_back('|');
  for (uint16_t i = 0; i < count; ++i)
    if (named(i)) appendUtf8(text, attrs[i].value.v.s);
  text->push_back('|');
  VxAppendPoiTextUnits(text, int32_t(at.y));
  text->push_back('|');
  VxAppendPoiTextUnits(text, int32_t(at.x));
  text->push_back('|');
  for (uint16_t i = 0; i < count; ++i) {
    if (named(i)) continue;
    VxAppendPoiTextNumber(text, attrs[i].code);
    text->push_back('|');
    appendValue(text, attrs[i].value);
    text->push_back('|');
  }
  appendText(text, "\r\n");
}

// The fields of a bookmark line or the first line, inside the line.
const char* field(const char* p, const char* lineEnd) {
  const void* bar = p < lineEnd ? std::memchr(p, '|', size_t(lineEnd - p)) : nullptr;
  return bar ? static_cast<const char*>(bar) + 1 : nullptr;
}

bool inRange(double v, double limit) { return v != 0 && v >= -limit && v <= limit; }
}  // namespace

// ---- writing ----

int VxSearch::StoreToTextFile(VxStream* s, VxResources* r) {
  if (!s) return 0;
  const int ok = VxFailOnNoMemory("write a POI text", [&] { return storeText(s, r) ? 1 : 0; });
  if (!ok) TraceRefused(s, "POI text not written");
  return ok;
}

// An index not held whole (opened from its binary cache) or still being
// edited would write a list short of its records over the user's file.
bool VxSearch::storeText(VxStream* s, VxResources* r) {
  const char* topic = userTopic(m_property);
  VxDictionary* d = nullptr;
  if (!topic || !m_inMemory || !m_loaded || m_edit || !r) return false;
  VxCodePageText name;
  if (!r->GetDictionary(name.Convert(topic, 0, VX_CP_UTF8), &d) || !d) return false;
  const uint16_t label = uint16_t(d->GetCodeAttrLabel());
  vx_vector<char> text;
  text.reserve(1024);
  appendText(&text, "2|");
  appendText(&text, topic);
  appendText(&text, "|65001\r\n");
  uint32_t pos = 0, before = 0;
  tagPOINT at;
  uint16_t code = 0, count = 0;
  VX_ATTRIBUTE* attrs = nullptr;
  while (before = pos, GetNextPoi(&pos, &at, &code, &count, &attrs)) {
    // Whole steps of 1024 bytes, doubling, so that a long list is not
    // copied once for every step.
    if (text.capacity() - text.size() < 1024) text.reserve((text.capacity() * 2 + 1023) / 1024 * 1024);
    appendLine(&text, code, at, count, attrs, label);
  }
  // The walk ends early only when a record could not be read.
  for (uint64_t p = before; p + kHead <= m_names.size(); p += vxle::get16(m_names.data() + p + 8))
    if (!(vxle::get16(m_names.data() + p + 10) & kDeleted) || vxle::get16(m_names.data() + p + 8) < kHead)
      return false;
  s->Close();
  bool ok = s->Create(true) && s->Write(text.data(), uint32_t(text.size()));
  ok = s->Close() && ok;
  return ok;
}

// ---- the older bookmarks ----

int VxSearch::LoadBookmarks(VxStream* s, VxResources* r) {
  if (!s) return 0;
  const size_t held = m_names.size();
  const int editing = m_edit;
  if (VxFailOnNoMemory("import the bookmarks", [&] { return loadBookmarks(s, r) ? 1 : 0; })) return 1;
  // The records the import added go, also when the rebuild failed; those
  // held before stay, indexed again.
  if (!editing) {
    m_names.resize(std::min(held, m_names.size()));
    m_edit = 0;
    if (held) RecreateIndexes();
  }
  TraceRefused(s, "bookmarks not imported");
  return 0;
}

bool VxSearch::loadBookmarks(VxStream* s, VxResources* r) {
  m_textBuilt = true;
  const uint32_t size = s->GetDataLength();
  if (size == 0xFFFFFFFF || !s->Rewind()) return false;
  vx_vector<char> bytes(size_t(size) + 1, 0);
  if (s->Read(bytes.data(), size) != size) return false;
  const char* p = bytes.data();
  const char* end = p + size;
  while (p < end && (uint8_t(*p) == 0xEF || uint8_t(*p) == 0xBB || uint8_t(*p) == 0xBF)) ++p;
  const char* lineEnd = VxPoiTextLineEnd(p, end);
  const char* second = field(p, lineEnd);
  if (!second || cStrProc::TokenToLongS(p, nullptr) != 1) return false;
  const char* third = field(second, lineEnd);
  unsigned codePage = third ? unsigned(cStrProc::TokenToLongS(third, nullptr)) : VX_CP_UTF8;
  if (codePage == VX_CP_UTF8) codePage = utf8::is_valid(p, end) ? VX_CP_UTF8 : 1251;
  VxCodePageText convert;
  const size_t wordBytes = size_t((third ? third - 1 : lineEnd) - second);
  const vxchar* word = convert.Convert(second, unsigned(wordBytes), codePage);
  if (wordBytes == 0 || cStrProc::StringCompareW(word, u"bookmark", 0, static_cast<const vxchar*>(nullptr)) != 0)
    return false;
  VxDictionary* d = nullptr;
  const vxchar* topic = GetTopicName();
  if (!r || !topic || !r->GetDictionary(topic, &d) || !d || !StartEdit()) return false;
  const uint16_t label = uint16_t(d->GetCodeAttrLabel());
  for (const char* at = lineEnd; at < end;) {
    while (at < end && (*at == '\r' || *at == '\n')) ++at;
    const char* e = VxPoiTextLineEnd(at, end);
    const char* latAt = field(at, e);
    const char* lonAt = latAt ? field(latAt, e) : nullptr;
    const char* line = at;
    at = e;
    if (!lonAt) continue;
    const double lat = cStrProc::TokenToDoubleS(latAt, nullptr), lon = cStrProc::TokenToDoubleS(lonAt, nullptr);
    if (!inRange(lat, 80) || !inRange(lon, 180)) continue;
    const size_t nameBytes = size_t(latAt - 1 - line);
    VX_ATTRIBUTE name{label, {4, {0}}};
    if (nameBytes >= 2) name.value.v.s = convert.Convert(line, unsigned(nameBytes), codePage);
    if (AddNextPoi(lat, lon, kBookmarkCode, nameBytes >= 2 ? 1 : 0, &name, nameBytes >= 2 ? 0 : -1) < 0)
      return false;
  }
  return StopEdit() == 1;
}
