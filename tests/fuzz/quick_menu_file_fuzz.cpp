// Fuzz target: the bytes of a quick-menu file "QM.dat" read into the slots:
// the header and its code page, lines of any length and form, any number of
// them. No crash, no leak, never more slots than the twelve the menu has
// without its page (the sanitizers watch the rest).
// Build and run (bounded) in a clang tree:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVX_SANITIZE=ON -DVX_BUILD_BENCH=OFF
//   cmake --build build-fuzz -j6 --target quick_menu_file_fuzz
//   ctest --test-dir build-fuzz -R quick_menu_file_fuzz_smoke   (20 s)
#include <cstdint>
#include <cstdlib>

#include "gui/language/lang_manager.h"
#include "gui/menus/menu_dialog.h"
#include "gui/menus/quick_menu.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GetLangManager()->AddString(u"quick1_txt", u"", 1033);  // a table to write into
  CVXMenu2::mapMatchInvoke2Cmd().clear();
  LoadQuickMenuBytes(reinterpret_cast<const char*>(data), size);
  if (CVXMenu2::mapMatchInvoke2Cmd().size() > 12) std::abort();
  return 0;
}
