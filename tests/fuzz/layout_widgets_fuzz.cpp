// Fuzz target: layout XML of tables, vertical panels, web views, scroll
// lists, keyboards, edit boxes and labels, loaded into a widget tree and laid out at three screen
// sizes. Bytes below 0x20 stand for whole pieces of the vocabulary
// (elements, size texts, row and cell markup), so most inputs are layouts;
// the rest are themselves. No crash, no leak, no arithmetic out of range
// (the sanitizers watch).
// Build and run (bounded) in a clang tree:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVX_SANITIZE=ON -DVX_BUILD_BENCH=OFF
//   cmake --build build-fuzz -j6 --target layout_widgets_fuzz
//   ctest --test-dir build-fuzz -R layout_widgets_fuzz_smoke   (20 s)
#include <cstdint>
#include <cstring>

#include "gui/context/ui_context.h"
#include "gui/widgets/table_window.h"
#include "gui/xml/layout_document.h"
#include "piece_text.h"

namespace {

const char16_t* const kPieces[] = {
    u"<table height=\"", u"<tr height=\"", u"<td width=\"", u"<VerticalPanel height=\"", u"<WebView width=\"",
    u"<ImageLabel height=\"", u"\" width=\"", u"\">", u"\"/>", u"</tr>", u"</table>", u"</VerticalPanel>",
    u"</WebView>", u"-1", u"50%", u"100", u"0.5", u"1e30", u"-1e30", u"30#", u"1", u"<TR>", u"<td/>",
    u"<tr>", u"</ImageLabel>", u"\" ref=\"", u"<layout name=\"", u"</layout>", u"\" bgcolor=\"#F80000",
    u"\" name=\"", u"nan", u"0", u"<ScrollList headerClass=\"", u"\" delimiterColor=\"#", u"<Keyboard height=\"",
    u"<EditBox width=\"", u"</Keyboard>", u"</EditBox>"};

// Lays out every visible window whose layout is stale, parents first.
class LayoutVisitor : public IWindowVisitor {
 public:
  int32_t BeforeChildren(VXWindow& w) override {
    if (!w.IsVisible()) return 2;
    if (!w.IsLayoutValid()) w.Update();
    return 0;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const VXString text = u"<layout>" + PieceText(data, size, kPieces) + u"</layout>";
  VXXMLDocument doc;
  if (doc.Load(text.c_str(), false) != 0) return 0;
  doc.ToRoot();
  VXUIContext context;
  di::IntrusivePtr<VXWindow> root(new VXWindow(&context, nullptr));
  root->LoadFromXml(&doc);
  context.SetRoot(root);
  const int sizes[3][2] = {{800, 480}, {480, 800}, {480, 480}};
  for (const auto& s : sizes) {
    root->SetSize(s[0], s[1]);
    LayoutVisitor visitor;
    root->Traverse(visitor);
  }
  return 0;
}
