// The quick menu's slots, catalogue and file "QM.dat".
#include "gui/menus/quick_menu.h"

#include <cstdio>
#include <functional>
#include <string>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/binary_file.h"
#include "foundation/storage/durable_file.h"
#include "foundation/storage/wide_file.h"
#include "foundation/text/text_convert.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/menu_dialog.h"
#include "gui/menus/menu_doc_walk.h"
#include "platform/folders.h"

namespace {

// A line with its quotes and line feed takes at most this many bytes.
constexpr size_t kLineBytes = 254;
// The quotes, separators and line feed of a line.
constexpr size_t kLineFrame = 9;
// The slots that QuickMenuItemByCommand searches, and the fewest that ReadSlots will fill.
constexpr int kSearchedSlots = 12;
// Used for a file without a header and for a header that names any page but 65001, which is UTF-8.
constexpr unsigned kOldCodePage = 1251;

VXString Translate(const vxchar* id) {
  vxchar buf[256];
  GetLangManager()->GetString(buf, 256, id);
  return VXString(buf);
}

// slot counts from 1 here, while AddQuickMenuItem counts from 0; hence the slot - 1 in the calls
// to it.
VXString SlotKey(int slot) {
  VXString key;
  key.Format(u"quick%d", slot);
  return key;
}

void FreeSlot(int slot) {
  AddQuickMenuItem(slot - 1, u"@2settings", u"add");
  // A command left from an earlier assignment would be written back as
  // assigned by the next save.
  CVXMenu2::mapMatchInvoke2Cmd().erase(SlotKey(slot));
}

// The "QuickMenu" page's item count, at least the 12 slots made at start.
int SlotLimit() {
  VXXMLDocument* doc = GetLangManager()->GetContainer(u"menu", u"QuickMenu");
  int32_t count = 0;
  if (doc) {
    MenuDocPosition keep(doc);
    if (doc->Navigate(u"\\\\menu:name=QuickMenu\\items", 0) != 0 || doc->ItemCount(u"item", &count) != 0) count = 0;
  }
  // A page of 20 items allows 20 lines; one of 8, or none at all, still allows 12.
  return count > kSearchedSlots ? count : kSearchedSlots;
}

// Digits (one to nine) at *p, their value into *value.
bool ReadNumber(const std::string& s, size_t* p, int* value) {
  size_t digits = 0;
  *value = 0;
  // Nine digits at most keep the value within an int.
  for (; *p < s.size() && s[*p] >= '0' && s[*p] <= '9' && digits < 9; ++*p, ++digits) *value = *value * 10 + (s[*p] - '0');
  // A tenth digit makes the read fail, so a long number is not split in two.
  return digits > 0 && (*p >= s.size() || s[*p] < '0' || s[*p] > '9');
}

// "1", any one character, "QM|" and a number: the header, its code page
// into *cp (65001, else the old 1251).
bool IsHeader(const std::string& line, unsigned* cp) {
  size_t p = 0;
  int version = 0, page = 0;
  // In "1|QM|65001" p is 1 after the version, the three characters from index 2 are compared and
  // the page number starts at index 5. The size test keeps those steps inside the line.
  if (!ReadNumber(line, &p, &version) || version != 1 || p + 4 > line.size()) return false;
  if (line.compare(p + 1, 3, "QM|") != 0) return false;
  p += 4;
  if (!ReadNumber(line, &p, &page)) return false;
  *cp = page == 65001 ? 65001u : kOldCodePage;
  return true;
}

// One slot from its line: text, image and command between the separators.
void ReadSlot(int slot, const std::string& line, unsigned cp) {
  vxchar wide[256];
  // A line has at most 253 bytes and decodes to no more units than bytes, so 256 units are enough.
  // Bytes that are invalid in the code page free the slot.
  if (Char2Wide(cp, 0, line.data(), static_cast<int>(line.size()), wide, 256) < 0) return FreeSlot(slot);
  const VXString w(wide);
  // The search starts at 1 to step over the opening quote. In "Home" "go" "goto", quotes included,
  // first is 5, second 10 and end 17.
  const int first = w.Find(u"\" \"", 1);
  const int second = first < 0 ? -1 : w.Find(u"\" \"", first + 3);
  const int end = second < 0 ? -1 : w.Find(u'"', second + 3);
  // A separator not found makes the later positions -1 too, so this one test covers all three.
  if (end < 0) return FreeSlot(slot);
  // With the positions above this is Mid(13, 4), "goto"; the 3 is the length of the separator.
  const VXString command = w.Mid(second + 3, end - second - 3);
  // AppendSlot writes a free slot with its own key as the command. Taken as an assignment, it
  // would map the slot to itself.
  if (command.CompareNoCase(SlotKey(slot).c_str()) == 0) return FreeSlot(slot);
  AddQuickMenuItem(slot - 1, w.Mid(1, first - 1).c_str(), w.Mid(first + 3, second - first - 3).c_str());
  CVXMenu2::mapMatchInvoke2Cmd()[SlotKey(slot)] = command;
}

// Lines read to their line feed, each at most kLineBytes with it; a longer
// one is marked and its bytes past the limit dropped.
template <class NextByte>
class LineReader {
 public:
  // next must return one byte as 0 to 255, or a negative number at the end.
  explicit LineReader(NextByte next) : m_next(next) {}
  bool Read(std::string* line, bool* tooLong) {
    line->clear();
    *tooLong = false;
    int c = m_next();
    // Only an end before the first byte gives false. A last line without a line feed is still
    // returned, and so is an empty line.
    if (c < 0) return false;
    for (; c >= 0 && c != '\n'; c = m_next()) {
      // 253 bytes are kept, which with the line feed makes 254. Reading goes on to the line feed
      // even when bytes are dropped, so the next call starts on a new line.
      if (line->size() + 1 < kLineBytes) line->push_back(static_cast<char>(c));
      else *tooLong = true;
    }
    return true;
  }

 private:
  NextByte m_next;
};

// Fills the slots in order, one line each. Lines past the limit are not read, and slots for which
// no line is left keep what they had.
template <class NextByte>
void ReadSlots(NextByte next) {
  LineReader<NextByte> reader(next);
  const int limit = SlotLimit();
  unsigned cp = kOldCodePage;
  std::string line;
  bool tooLong = false;
  bool first = true;
  for (int slot = 1; slot <= limit && reader.Read(&line, &tooLong);) {
    // Only the first line can be a header. It uses up no slot, and without it that line is already
    // slot 1.
    if (first && !tooLong && IsHeader(line, &cp)) {
      first = false;
      continue;
    }
    first = false;
    if (tooLong)
      FreeSlot(slot);
    else
      ReadSlot(slot, line, cp);
    // A line that is too long or malformed still counts, so the slots after it do not move up.
    ++slot;
  }
}

// Three quoted fields as ReadSlot splits them, in the code page.
bool IsSlotLine(const std::string& line, unsigned cp) {
  vxchar wide[256];
  if (line.size() < 7 || line.front() != '"' || line.back() != '"') return false;
  if (Char2Wide(cp, 0, line.data(), static_cast<int>(line.size()), wide, 256) < 0) return false;
  const VXString w(wide);
  const int first = w.Find(u"\" \"", 1);
  const int second = first < 0 ? -1 : w.Find(u"\" \"", first + 3);
  // Stricter than ReadSlot, which ignores what follows the command: here the first quote after the
  // second separator must be the last character.
  return second >= 0 && w.Find(u'"', second + 3) == int(w.size()) - 1;
}

bool QuickMenuPath(vxchar* path, vxchar* temp) {
  // An empty path means the documents folder gave none.
  if (AddDocumentsFolder(path, u"QM.dat")[0] == 0) return false;
  // Both callers' temp buffers must hold the 512 units promised here.
  return cBinaryFile(path, 0).MakeTmpPathU(temp, 512) != 0;
}

// For one UTF-16 unit: "A" takes 1 byte, "é" 2 and "€" 3. Surrogate pairs are counted by
// CutToBytes.
size_t Utf8Length(vxchar unit) { return unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3; }

bool IsHighSurrogate(vxchar unit) { return unit >= 0xD800 && unit < 0xDC00; }

void AppendUtf8(const VXString& text, std::string* out) {
  // Room for 256 units at three bytes each. A conversion that returns 0 or less adds nothing.
  char buf[3 * 256 + 1];
  const int n = Wide2Char(65001, 0, text.c_str(), static_cast<int>(text.size()), buf, sizeof buf);
  if (n > 0) out->append(buf, static_cast<size_t>(n));
}

// The text cut to at most budget bytes of UTF-8, never inside a character.
VXString CutToBytes(const VXString& text, size_t budget) {
  size_t used = 0, units = 0;
  while (units < text.size()) {
    const bool pair = IsHighSurrogate(text[units]) && units + 1 < text.size();
    // A pair needs only 4 bytes in UTF-8, so 6 is a high estimate: the cut may come early but the
    // budget is kept.
    const size_t bytes = pair ? 6 : Utf8Length(text[units]);
    // With a budget of 10, "€€€€" stops after three units, as a fourth would make 12 bytes.
    if (used + bytes > budget) break;
    used += bytes;
    units += pair ? 2 : 1;
  }
  return VXString(text.substr(0, units));
}

// A quote that with the following space and quote (or the end of the text,
// where the closing quote follows) would read as a separator becomes an
// apostrophe; line breaks become spaces.
VXString SafeText(VXString text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\n' || text[i] == u'\r') text[i] = u' ';
    const bool separator = text[i] == u'"' && i + 1 < text.size() && text[i + 1] == u' ' &&
                           (i + 2 == text.size() || text[i + 2] == u'"');
    // The text a" "b becomes a' "b, while the quote in 5" nail stays. One byte replaces one byte,
    // so a text already cut to length still fits.
    if (separator) text[i] = u'\'';
  }
  return text;
}

bool Writable(const VXString& field) {
  for (vxchar c : field)
    if (c == u'"' || c == u'\n' || c == u'\r') return false;
  return true;
}

bool AppendLine(const VXString& text, const VXString& image, const VXString& command, std::string* out) {
  // Image and command are refused and not altered like the text, because a changed name would
  // stand for something else.
  if (!Writable(image) || !Writable(command)) return false;
  std::string fixed;
  AppendUtf8(image, &fixed);
  // Marks where the image ends in fixed, so that both names are converted once and then written
  // separately.
  const size_t imageBytes = fixed.size();
  AppendUtf8(command, &fixed);
  // The names may take 245 bytes together, 254 less the frame of 9.
  if (fixed.size() + kLineFrame > kLineBytes) return false;
  *out += '"';
  // The text gets what the names leave: with 20 bytes of names, 225. It is the only field that is
  // shortened.
  AppendUtf8(SafeText(CutToBytes(text, kLineBytes - kLineFrame - fixed.size())), out);
  *out += "\" \"";
  out->append(fixed, 0, imageBytes);
  *out += "\" \"";
  out->append(fixed, imageBytes, std::string::npos);
  *out += "\"\n";
  return true;
}

// A slot that cannot be written as it is goes in free.
void AppendSlot(int slot, const VXString& command, std::string* out) {
  // For slot 3 the id becomes "@quick3_txt".
  VXString text = Translate(SlotKey(slot).append(u"_txt").insert(0, u"@").c_str());
  VXString image = Translate(SlotKey(slot).append(u"_img").insert(0, u"@").c_str());
  // AppendLine checks everything before it touches out, so a refused line leaves nothing half
  // written.
  if (AppendLine(text, image, command, out)) return;
  // The slot's own key as the command is the mark by which ReadSlot knows a free slot.
  AppendLine(Translate(u"@2settings"), VXString(u"add"), SlotKey(slot), out);
}

// The file's bytes from the "QuickMenu" page's items; false without them.
bool QuickMenuBytes(std::string* out) {
  VXXMLDocument* doc = GetLangManager()->GetContainer(u"menu", u"QuickMenu");
  if (doc == nullptr) return false;
  // Collected apart from out, which changes only when the walk succeeded.
  std::string lines;
  int slot = 0;
  const bool listed = ForEachMenuChild(doc, VXString(u"\\\\menu:name=QuickMenu\\items"), u"item", [&](VXXMLDocument* item) {
    VXString command = item->GetPropertyStr(u"name", u"");
    auto mapped = CVXMenu2::mapMatchInvoke2Cmd().find(command);
    // An assigned slot is written with the command it is mapped to; otherwise the item's name
    // stays.
    if (mapped != CVXMenu2::mapMatchInvoke2Cmd().end()) command = mapped->second;
    // Slots are numbered by the items' order on the page and not by their names, which is how
    // ReadSlots counts them back.
    AppendSlot(++slot, command, &lines);
  });
  if (listed) *out = "1|QM|65001\n" + lines;
  return listed;
}

}  // namespace

// n counts from 0 while the ids count from 1. A null text or image is stored as an empty string.
void AddQuickMenuItem(int n, const vxchar* text, const vxchar* image) {
  VXString key;
  key.Format(u"quick%d_txt", n + 1);
  GetLangManager()->AddString(key.c_str(), text ? text : u"");
  key.Format(u"quick%d_img", n + 1);
  GetLangManager()->AddString(key.c_str(), image ? image : u"");
}

VXString QuickMenuItemByCommand(const VXString& command) {
  for (int n = 1; n <= kSearchedSlots; ++n) {
    auto it = CVXMenu2::mapMatchInvoke2Cmd().find(SlotKey(n));
    // Gives the key, such as "quick4", and not the command. If two slots run the same command, the
    // lower one is returned.
    if (it != CVXMenu2::mapMatchInvoke2Cmd().end() && it->second.CompareNoCase(command.c_str()) == 0) return it->first;
  }
  return VXString();
}

void InitArQMItems() {
  vx_vector<qmItem_t>& items = CVXMenu2::m_arQmItems();
  items.clear();
  VXXMLDocument* doc = GetLangManager()->GetContainer(u"menu", u"marker");
  if (doc == nullptr) return;
  ForEachMenuChild(doc, VXString(u"\\\\itemlist:name=QM"), u"item", [&](VXXMLDocument* entry) {
    qmItem_t item;
    item.name = entry->GetPropertyStr(u"name", u"");
    item.tip = entry->GetPropertyStr(u"tip", u"");
    item.image = entry->GetPropertyStr(u"image", u"");
    item.info = entry->GetPropertyStr(u"info", u"");
    // An entry without a name has no command to run and is left out.
    if (!item.name.empty()) items.push_back(item);
  });
}

void LoadQuickMenuBytes(const char* data, size_t size) {
  size_t at = 0;
  // Without the cast a byte above 127 could be negative where char is signed, and would be taken
  // for the end of the data.
  ReadSlots([&]() -> int { return at < size ? static_cast<unsigned char>(data[at++]) : -1; });
}

bool IsQuickMenuBytes(const char* data, size_t size) {
  size_t at = 0;
  LineReader<std::function<int()>> reader(
      [&]() -> int { return at < size ? static_cast<unsigned char>(data[at++]) : -1; });
  std::string line;
  bool tooLong = false;
  unsigned cp = kOldCodePage;
  // The header is required here, though ReadSlots also accepts data without one. A header with no
  // lines after it passes.
  if (!reader.Read(&line, &tooLong) || tooLong || !IsHeader(line, &cp)) return false;
  while (reader.Read(&line, &tooLong))
    if (tooLong || !IsSlotLine(line, cp)) return false;
  return true;
}

bool StoreQuickMenuBytes(const char* data, size_t size) {
  return VxFailOnNoMemory("restore the quick menu", [&] {
           vxchar path[VX_PATH_UNITS], temp[512];
           // The whole data is checked before the file or a slot is touched.
           if (!data || !IsQuickMenuBytes(data, size)) {
             trace("quick menu: the received bytes are no quick menu");
             return 0;
           }
           if (!QuickMenuPath(path, temp) || !VxDurableReplace(temp, path, data, size)) {
             trace("quick menu: %s not saved", VXString(path).GetAString().c_str());
             return 0;
           }
           // The slots follow only after the file was replaced, so a failed write leaves the
           // running menu as it was.
           LoadQuickMenuBytes(data, size);
           return 1;
         }) != 0;
}

bool LoadQuickMenu() {
  return VxFailOnNoMemory("read the quick menu", [] {
           vxchar path[VX_PATH_UNITS], temp[512];
           // Uses the same temp and path pair as the writers, and must succeed before the file is
           // opened.
           if (!QuickMenuPath(path, temp) || !VxDurableRecover(temp, path)) return 0;
           FILE* f = vxwfopen(path, u"rb");
           if (f == nullptr) return 0;
           // Guarded separately inside the outer call, so that the file is still closed when
           // memory runs out during reading.
           const int ok = VxFailOnNoMemory("read the quick menu", [f] {
             ReadSlots([f] { return getc(f); });
             // getc returns EOF for an error as well as for the end; ferror tells them apart.
             // Slots read before an error keep their new values.
             return ferror(f) ? 0 : 1;
           });
           fclose(f);
           if (!ok) trace("quick menu: %s not read whole", VXString(path).GetAString().c_str());
           return ok;
         }) != 0;
}

bool SaveQuickMenu() {
  return VxFailOnNoMemory("save the quick menu", [] {
           vxchar path[VX_PATH_UNITS], temp[512];
           std::string bytes;
           // All bytes are built before anything is written, so without the "QuickMenu" page the
           // saved file stays as it is.
           if (!QuickMenuPath(path, temp) || !QuickMenuBytes(&bytes)) return 0;
           if (VxDurableReplace(temp, path, bytes.data(), bytes.size())) return 1;
           trace("quick menu: %s not saved", VXString(path).GetAString().c_str());
           return 0;
         }) != 0;
}
