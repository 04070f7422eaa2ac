// Fuzz target: the layout document's path grammar. The input is a script of
// cursor operations (paths of any units, with filters, empty steps and
// indexes; ToParent; Push and Pop; saved states; property reads) over one
// fixed document; after every operation the cursor must stand on an element
// of the document or nowhere, and every read must stay inside it.
// Build and run (bounded) in a clang tree:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVX_SANITIZE=ON -DVX_BUILD_BENCH=OFF
//   cmake --build build-fuzz -j8 --target layout_path_fuzz
//   ctest --test-dir build-fuzz -R layout_path_fuzz_smoke   (20 s)
#include <cstdint>
#include <cstring>

#include "gui/xml/layout_document.h"

namespace {

const char16_t kDocument[] =
    u"<layouts><layout name=\"main\" class=\"page\"><Panel name=\"top\" height=\"120\">"
    u"<ImageLabel name=\"Back\" invoke=\"menu_back\"/><ImageLabel name=\"t\" invoke=\"\"/><EditBox/></Panel>"
    u"<Panel name=\"body\" ref=\"toolbar\"/></layout><layout name=\"toolbar\"><item name=\"a\"/><ITEM name=\"B\"/>"
    u"<item value=\"x=y:z\" name=\"c\"/><other/><item/></layout><list><item name=\"1\"/></list></layouts>";

VXXMLDocument& Document() {
  static VXXMLDocument* doc = [] {
    VXXMLDocument* d = new VXXMLDocument;
    if (d->Load(kDocument, false) != 0) __builtin_trap();
    return d;
  }();
  return *doc;
}

// The cursor stands on an element (a record that starts one) or nowhere.
void CheckCursor(VXXMLDocument& doc) {
  const int32_t node = *doc.GetCurrentNode();
  if (node == -1) return;
  if (node < 0 || static_cast<unsigned>(node) >= doc.getRecordsNumber() || doc.getTagName(node) == nullptr)
    __builtin_trap();
  CPropertyContainer* props = doc.GetPropertyContainer();
  for (const auto& p : props->Properties())
    if (doc.GetPropertyStr(p.first.c_str(), u"\x1") == VXString(u"\x1") && p.second != VXString(u"\x1"))
      __builtin_trap();
  doc.GetChildTagName();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  VXXMLDocument& doc = Document();
  VXXMLDocument::CursorState fresh;
  doc.SetCursorState(fresh);
  size_t at = 0;
  while (at + 2 <= size) {
    const uint8_t op = data[at];
    const int32_t index = static_cast<int8_t>(data[at + 1]) % 5;
    at += 2;
    switch (op % 8) {
      case 0:
        doc.ToParent();
        break;
      case 1:
        doc.Push();
        break;
      case 2:
        doc.Pop();
        break;
      case 3:
        (op & 0x10) ? doc.SaveState() : doc.RestoreState();
        break;
      default: {
        // A path of up to 64 units: bytes below 0x20 pick grammar marks,
        // the rest stand for themselves (high bytes reach other units).
        vxchar path[65];
        size_t n = 0;
        const char16_t marks[] = u"\\:=\\\\iItemL";
        while (at < size && n < 64 && data[at] != 0xFF) {
          const uint8_t b = data[at++];
          path[n++] = b < 0x20 ? marks[b % 12] : (b >= 0xF0 ? static_cast<vxchar>(0x400 + b) : b);
        }
        ++at;
        path[n] = 0;
        doc.Navigate(path, index);
        int32_t count = 0;
        doc.ItemCount(path, &count);
      }
    }
    CheckCursor(doc);
  }
  return 0;
}
