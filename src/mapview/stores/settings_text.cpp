#include "mapview/stores/settings_text.h"

#include <cfloat>
#include <cstdio>
#include <new>

#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/durable_file.h"
#include "foundation/storage/wide_file.h"
#include "foundation/text/string_proc.h"
#include "foundation/text/wide_printf.h"

namespace {

bool isCut(vxchar c) { return c == u' ' || c == u'='; }
bool isLineEnd(vxchar c) { return c == u'\r' || c == u'\n'; }

// The line format cannot hold a line break, a blank or "=" in a key, a value
// that starts with a blank or "=", or an empty key or value; such units are
// written as a backslash and a letter ("\0" stands for an empty text), so a
// saved entry never splits into two or loses its value. A backslash is
// written doubled; one before any other unit is read as it stands, so the
// package descriptions of other writers keep their meaning.
const struct {
  vxchar unit, letter;
} kEscapes[] = {{u'\\', u'\\'}, {u' ', u's'}, {u'=', u'e'}, {u'\r', u'r'}, {u'\n', u'n'}};

vxchar escapeLetter(vxchar c) {
  for (const auto& e : kEscapes)
    if (e.unit == c) return e.letter;
  return 0;
}

// "\0" is the empty text: it decodes to nothing.
vxchar unescaped(vxchar letter, bool* known) {
  *known = true;
  for (const auto& e : kEscapes)
    if (e.letter == letter) return e.unit;
  *known = letter == u'0';
  return 0;
}

// Decodes [p, end) in place (the text only shrinks) and terminates it.
void unescapeInPlace(vxchar* p, vxchar* end) {
  vxchar* out = p;
  for (; p < end; ++p) {
    bool known = false;
    const vxchar c = (*p == u'\\' && p + 1 < end) ? unescaped(p[1], &known) : 0;
    if (!known) {
      *out++ = *p;
      continue;
    }
    if (c) *out++ = c;
    ++p;
  }
  *out = 0;
}

// Appends `text` in its saved form; in a key every blank and "=" is escaped,
// in a value only a leading one (the parser skips those before the value).
void appendEscaped(vx_vector<vxchar>* out, const vxchar* text, bool isKey) {
  if (!*text) {
    out->insert(out->end(), {u'\\', u'0'});
    return;
  }
  for (const vxchar* p = text; *p; ++p) {
    const vxchar letter = escapeLetter(*p);
    const bool plainCut = isCut(*p) && !isKey && p != text;
    if (!letter || plainCut) {
      out->push_back(*p);
    } else {
      out->insert(out->end(), {u'\\', letter});
    }
  }
}

}  // namespace

VxSettings::VxSettings() : m_keys(256, 512), m_pool(2, 512) {}

unsigned VxSettings::addValue(const vxchar* value) {
  const unsigned at = m_pool.getCount();
  const unsigned n = unsigned(std::char_traits<char16_t>::length(value)) + 1;
  return m_pool.add(n, nullptr, value) ? at : 0xFFFFFFFF;
}

// A line: the key up to the first blank or "=", then every blank and "="
// skipped, the value to the line end. A line without either is skipped.
bool VxSettings::parse(vxchar* text, unsigned length) {
  vxchar* end = text + length - 1;  // the terminator
  for (vxchar* p = text; p < end;) {
    vxchar* line = p;
    while (p < end && !isLineEnd(*p)) ++p;
    vxchar* lineEnd = p;
    while (p < end && isLineEnd(*p)) ++p;
    vxchar* cut = line;
    while (cut < lineEnd && !isCut(*cut)) ++cut;
    if (cut == lineEnd || cut == line) continue;
    vxchar* value = cut;
    while (value < lineEnd && isCut(*value)) ++value;
    if (value == lineEnd) continue;
    unescapeInPlace(line, cut);
    unescapeInPlace(value, lineEnd);
    const unsigned at = addValue(value);
    if (at == 0xFFFFFFFF || m_keys.addSortedStrW(line, at) < 0) return false;
  }
  return true;
}

int VxSettings::Initialize(void* text, unsigned int length) {
  m_keys.resetAll();
  m_pool.reset();
  if (!text || length < 2) return 0;
  vxchar* units = static_cast<vxchar*>(text);
  units[length - 1] = 0;
  try {
    return parse(units, length) ? 1 : 0;
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return 0;
  }
}

int VxSettings::Initialize(const vxchar* path) {
  m_keys.resetAll();
  m_pool.reset();
  if (!path) return 0;
  try {
    m_path = path;
    FILE* f = vxwfopen(path, u"rb");
    if (!f) return 0;
    vx_vector<vxchar> units;
    vxchar chunk[2048];
    for (size_t n; (n = std::fread(chunk, 2, 2048, f)) > 0;) units.insert(units.end(), chunk, chunk + n);
    std::fclose(f);
    units.push_back(0);
    return Initialize(units.data(), unsigned(units.size()));
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return 0;
  }
}

const vxchar* VxSettings::GetStringValue(const vxchar* key) {
  if (!key) return nullptr;
  unsigned tableIndex = 0;
  const int at = m_keys.findStrW(key, nullptr, &tableIndex);
  if (at < 0 || unsigned(at) >= m_pool.getCount()) return nullptr;
  return reinterpret_cast<const vxchar*>(m_pool.getByIndex(unsigned(at), nullptr));
}

int VxSettings::GetIntValue(const vxchar* key) {
  const vxchar* v = GetStringValue(key);
  const vxchar* end = nullptr;
  return v ? int(cStrProc::TokenToLongU(v, &end)) : -1;
}

double VxSettings::GetDoubleValue(const vxchar* key) {
  const vxchar* v = GetStringValue(key);
  const vxchar* end = nullptr;
  return v ? cStrProc::TokenToDoubleU(v, &end) : DBL_MAX;
}

void VxSettings::SetStringValue(const vxchar* key, const vxchar* value) {
  if (!key || !value) return;
  try {
    unsigned tableIndex = 0;
    const int at = m_keys.findStrW(key, nullptr, &tableIndex);
    const size_t n = std::char_traits<char16_t>::length(value);
    if (at >= 0) {
      vxchar* old = reinterpret_cast<vxchar*>(m_pool.getByIndex(unsigned(at), nullptr));
      if (old && n <= std::char_traits<char16_t>::length(old)) {
        std::char_traits<char16_t>::copy(old, value, n + 1);
        return;
      }
      const unsigned fresh = addValue(value);
      if (fresh != 0xFFFFFFFF) m_keys.setCookieByTablePos(tableIndex, fresh);
      return;
    }
    const unsigned fresh = addValue(value);
    if (fresh != 0xFFFFFFFF) m_keys.addSortedStrW(key, fresh);
  } catch (...) {
    VxRethrowUnlessNoMemory();
  }
}

void VxSettings::SetIntValue(const vxchar* key, int value) { SetUIntValue(key, value); }

void VxSettings::SetUIntValue(const vxchar* key, int value) {
  vxchar buf[16];
  vxswprintf(buf, u"%u", unsigned(value));
  SetStringValue(key, buf);
}

void VxSettings::SetDoubleValue(const vxchar* key, double value) {
  vxchar buf[512];
  vxswprintf(buf, u"%.6f", value);
  SetStringValue(key, buf);
}

int VxSettings::Save(const vxchar* path) {
  try {
    if (path) m_path = path;
    if (m_path.empty() || !m_keys.GetPositsNumber()) return 0;
    vx_vector<vxchar> out;
    for (unsigned i = 0; i < unsigned(m_keys.GetPositsNumber()); ++i) {
      const vxchar* key = nullptr;
      unsigned at = 0;
      if (!m_keys.getByPositW(i, &key, &at) || at >= m_pool.getCount()) continue;
      const vxchar* value = reinterpret_cast<const vxchar*>(m_pool.getByIndex(at, nullptr));
      appendEscaped(&out, key, true);
      out.push_back(u'=');
      appendEscaped(&out, value, false);
      out.insert(out.end(), {u'\r', u'\n'});
    }
    const VXString temp = m_path + u".tmp";
    return VxDurableReplace(temp.c_str(), m_path.c_str(), out.data(), out.size() * 2) ? 1 : 0;
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return 0;
  }
}
