// Fuzz target: "Keyboard" documents of a language pack read into the
// keyboard registry: elements with their language, type, layout and
// hexadecimal flags, "items" with keys, values and search marks, then every
// choice by language, type and mask and every key table. Bytes below 0x20
// stand for whole pieces of the vocabulary, so most inputs are keyboard
// documents; the rest are themselves. No crash, no leak, no arithmetic out
// of range (the sanitizers watch).
// Build and run (bounded) in a clang tree:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVX_SANITIZE=ON -DVX_BUILD_BENCH=OFF
//   cmake --build build-fuzz -j6 --target keyboard_docs_fuzz
//   ctest --test-dir build-fuzz -R keyboard_docs_fuzz_smoke   (20 s)
#include <cstdint>

#include "gui/context/ui_context.h"
#include "gui/xml/layout_document.h"
#include "piece_text.h"

namespace {

const char16_t* const kPieces[] = {
    u"<Keyboard name=\"", u"\" lang=\"", u"\" type=\"", u"\" layout=\"", u"\" flags=\"", u"\">", u"\"/>",
    u"</Keyboard>", u"<items>", u"</items>", u"<item key=\"", u"\" name=\"", u"0x", u"4", u"2", u"FFFFFFFFF",
    u"SEARCH", u"Qwerty", u"Digits", u"ru", u"en", u"kb", u"k2", u"\\", u"<item/>", u"-1", u"0x7fffffff"};
const char16_t* const kNames[] = {u"kb", u"k2", u"kb\\k2", u""};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const VXString text = u"<keyboards>" + PieceText(data, size, kPieces) + u"</keyboards>";
  VXXMLDocument doc;
  if (doc.Load(text.c_str(), false) != 0) return 0;
  VXUIContext context;  // the registry lives as long as a context does
  VXUIContext::Keyboards().clear();
  for (const char16_t* name : kNames) VXUIContextKeyboardRegister(VXString(name), &doc);
  for (const KeyboardDesc& d : VXUIContext::Keyboards()) {
    context.SetKeyboardLanguage(d.language);
    VXUIContext::SetDefaultKeyboardType(d.type.c_str());
    VXUIContext::GetKeyboardDesk();
    VXUIContext::GetNextKeyboardDesk(d.type.c_str());
    VXUIContext::GetKeyboardDeskByMask(d.flags | 2, nullptr);
    VXUIContext::GetKeyboardBinding(d.language, d.type);
  }
  return 0;
}
