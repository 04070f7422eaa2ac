// The hot-key file's lines both ways, and the controller's load and save of
// "HotKeys.dat".
#include "platform/hot_keys.h"

#include <cstring>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/binary_file.h"
#include "foundation/storage/durable_file.h"
#include "foundation/storage/wide_file.h"
#include "foundation/text/text_convert.h"
#include "platform/folders.h"

namespace {

constexpr unsigned kSingleByte = 1251;
constexpr uint64_t kLargestFile = 1 << 20;
const char kHeaderWord[] = "HotKeys|";

// A text as one quoted field of one line.
VXString Field(const VXString& text) {
  VXString out(text);
  for (vxchar& unit : out) {
    // A quote would end the field early and a line feed would end the line, so both are replaced,
    // in this copy only.
    if (unit == u'"') unit = u'\'';
    if (unit == u'\n') unit = u' ';
  }
  return out;
}

void AppendUtf8(const VXString& text, std::string& out) {
  if (text.empty()) return;
  // One 16-bit unit needs at most three UTF-8 bytes, and a surrogate pair needs four for its two
  // units, so this size holds any text.
  std::string buf(text.size() * 3 + 1, '\0');
  const int n = Wide2Char(VX_CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &buf[0],
                          static_cast<int>(buf.size()));
  if (n > 0) out.append(buf.data(), static_cast<size_t>(n));
}

VXString Wide(const char* bytes, size_t n, unsigned codePage) {
  if (n == 0) return VXString();
  vx_vector<vxchar> buf(n + 1);
  const int units = Char2Wide(codePage, 0, bytes, static_cast<int>(n), buf.data(), static_cast<int>(buf.size()));
  VXString text;
  if (units > 0) text.assign(buf.data(), static_cast<size_t>(units));
  return text;
}

size_t Digits(const char* p, size_t n) {
  size_t i = 0;
  while (i < n && p[i] >= '0' && p[i] <= '9') ++i;
  return i;
}

// HeaderCodePage passes at most nine digits, so the largest value, 999999999, fits in 32 bits.
unsigned Number(const char* p, size_t n) {
  unsigned value = 0;
  for (size_t i = 0; i < n; ++i) value = value * 10 + unsigned(p[i] - '0');
  return value;
}

// The code page a header line names; 0 when the line is no header (it is
// then a binding line in 1251, as is "1|HotKeys|" without a number).
unsigned HeaderCodePage(const char* line, size_t n) {
  const size_t digits = Digits(line, n);
  if (digits == 0 || digits > 9 || Number(line, digits) != 1) return 0;
  // "1|HotKeys|65001" has one leading digit, so the word starts at offset 2, past a separator that
  // may be any character; its 8 characters match and the five digits after them give 65001.
  const size_t word = digits + 1, words = sizeof kHeaderWord - 1;
  if (n < word + words || std::memcmp(line + word, kHeaderWord, words) != 0) return 0;
  const size_t cp = Digits(line + word + words, n - word - words);
  return cp == 0 || cp > 9 ? 0 : Number(line + word + words, cp);
}

// The key code from the hexadecimal digits after any blanks; none leaves
// the unset code.
unsigned KeyCode(const VXString& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  uint64_t code = 0;
  size_t digits = 0;
  for (; i < text.size(); ++i, ++digits) {
    const vxchar c = text[i];
    const int v = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'A' && c <= u'F' ? c - u'A' + 10
                  : c >= u'a' && c <= u'f' ? c - u'a' + 10 : -1;
    if (v < 0) break;
    // The mask keeps the last eight digits of a longer run: "123456789" gives 0x23456789.
    code = (code << 4 | unsigned(v)) & 0xFFFFFFFFu;
  }
  return digits ? unsigned(code) : 0xFFFFFFFFu;
}

// The n-th quoted text is the n-th field, empty ones included.
void ParseLine(const VXString& line, VxHotKeyMap& keys) {
  // The text before the first quote is the key code, and the fields are filled in the order
  // VxHotKeyBytes writes them, the second text ahead of the first. A line without quotes still
  // makes an entry, and one without hexadecimal digits lands under the unset code.
  CVxCommand::VXHotKey binding;
  VXString* fields[] = {&binding.second, &binding.first, &binding.command};
  const size_t quote = line.find(u'"');
  const unsigned code = KeyCode(line.substr(0, quote));
  size_t at = quote;
  for (VXString* field : fields) {
    if (at == VXString::npos) break;
    // With no closing quote the field takes the rest of the line, and the fields after it stay as
    // constructed.
    const size_t close = line.find(u'"', at + 1);
    *field = line.substr(at + 1, close == VXString::npos ? VXString::npos : close - at - 1);
    at = close == VXString::npos ? close : line.find(u'"', close + 1);
  }
  keys[code] = binding;
}

}  // namespace

std::string VxHotKeyBytes(const VxHotKeyMap& keys) {
  std::string out = "1|HotKeys|65001\n";
  for (const auto& entry : keys) {
    VXString line;
    // KeyCode reads this back and stops at the blank: 27 is written as "1B " and read as 0x1B.
    line.Format(u"%X ", entry.first);
    line += u"\"" + Field(entry.second.second) + u"\" \"" + Field(entry.second.first) + u"\" \"" +
            Field(entry.second.command) + u"\"\n";
    AppendUtf8(line, out);
  }
  return out;
}

void VxParseHotKeys(const char* data, size_t size, VxHotKeyMap& keys) {
  keys.clear();
  unsigned codePage = kSingleByte;
  size_t start = 0;
  // Only the first line can be a header, and a header makes no binding. Each step also passes the
  // line feed, so a file ending in one yields no extra empty line; a last line without one moves
  // start to size + 1, which ends the loop too.
  for (bool first = true; start < size; first = false) {
    const char* end = static_cast<const char*>(std::memchr(data + start, '\n', size - start));
    const size_t n = (end ? size_t(end - data) : size) - start;
    const unsigned named = first ? HeaderCodePage(data + start, n) : 0;
    if (named) codePage = named;
    else ParseLine(Wide(data + start, n, codePage), keys);
    start += n + 1;
  }
}

// A failure on the way leaves no bindings rather than some.
bool VxLoadHotKeyFile(const vxchar* path, VxHotKeyMap& keys) {
  keys.clear();
  const bool loaded = VxFailOnNoMemory("load the hot keys", [&] {
           vxchar temp[512];
           if (cBinaryFile(path, 0).MakeTmpPathU(temp, 512) == 0 || !VxDurableRecover(temp, path)) return 0;
           vx_vector<unsigned char> bytes;
           if (!VxReadWholeFile(path, bytes, kLargestFile)) {
             trace("hot keys: %s not read", VXString(path).GetAString().c_str());
             return 0;
           }
           VxParseHotKeys(reinterpret_cast<const char*>(bytes.data()), bytes.size(), keys);
           return 1;
         }) != 0;
  // Parsing fills the map line by line, so a failure part way can leave some bindings behind that
  // have to go.
  if (!loaded) keys.clear();
  return loaded;
}

bool VxSaveHotKeyFile(const vxchar* path, const VxHotKeyMap& keys) {
  return VxFailOnNoMemory("save the hot keys", [&] {
           vxchar temp[512];
           if (cBinaryFile(path, 0).MakeTmpPathU(temp, 512) == 0) return 0;
           // The whole content is put together before the replace starts, so running out of memory
           // while building it leaves the file on disk alone.
           const std::string bytes = VxHotKeyBytes(keys);
           if (VxDurableReplace(temp, path, bytes.data(), bytes.size())) return 1;
           trace("hot keys: %s not saved", VXString(path).GetAString().c_str());
           return 0;
         }) != 0;
}

bool CVxCommand::SaveVXHotKeys() {
  vxchar path[VX_PATH_UNITS];
  return AddDocumentsFolder(path, u"HotKeys.dat")[0] != 0 && VxSaveHotKeyFile(path, m_hotKeys);
}

bool CVxCommand::LoadVXHotKeys() {
  vxchar path[VX_PATH_UNITS];
  if (AddDocumentsFolder(path, u"HotKeys.dat")[0] == 0) {
    // VxLoadHotKeyFile empties the map itself, but it is not reached when the path is empty.
    m_hotKeys.clear();
    return false;
  }
  return VxLoadHotKeyFile(path, m_hotKeys);
}
