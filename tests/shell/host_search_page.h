// A street search page opened the way the host opens one: a host text (the
// map's path) reaches a receiver on the engine thread inside the main loop,
// which runs the page modally there. What the page shows is copied after
// every paint, so the host's threads read it without touching the page.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "gui/context/ui_context.h"
#include "search/search_index.h"
#include "search_dialogs/pages/search_page.h"

namespace hostpage {

constexpr VX_MAP_PROPERTY kStreets = 56;

struct Shown {
  int paints = 0;
  std::u16string typed;  // the keyboard's text
  std::vector<std::u16string> rows;
  int code = -1;    // DoModal's code, once the run ended
  int result = -1;  // the page result, once the run ended
  VXPropertyPageData out;
};

inline std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}
inline Shown& Last() {
  static Shown shown;
  return shown;
}
inline Shown Read() {
  std::lock_guard<std::mutex> hold(Lock());
  return Last();
}

// The keyboard language the page opens with; the default one ("ru") is
// that of the test pack's own Russian keyboard.
inline VXString& Language() {
  static VXString language{u"en"};
  return language;
}

// The page over the street index of a map of the document's catalog; the
// index in a search of its own.
class StreetPage : public VXSearchPage {
 public:
  explicit StreetPage(const VXString& map) : VXSearchPage(VXString(u"SearchPage"), nullptr) {
    m_in.nKind = 1;
    m_in.Text0 = map;
    SetData(&m_in);
    m_keyboard.SetPoiSearch(&m_search);
  }
  ~StreetPage() override { m_keyboard.SetPoiSearch(nullptr); }
  int OnInitDialog() override {
    if (!Init(kStreets, m_title)) return 0;
    if (VXUIContext* context = GetLayoutManager()) context->SetKeyboardLanguage(Language());
    return VXSearchPage::OnInitDialog();
  }
  int OnPaint() override {
    const int painted = VXSearchPage::OnPaint();
    std::lock_guard<std::mutex> hold(Lock());
    Shown& s = Last();
    ++s.paints;
    s.typed = m_keyboard.GetTypedText().c_str();
    s.rows.clear();
    for (int i = 0; m_store && i < m_store->GetSize(); ++i)
      s.rows.push_back(m_store->GetDataAt(m_store->GetIndexAt(i))->name);
    return painted;
  }

 private:
  VXPropertyPageData m_in;
  VxSearch m_search;
  VXString m_title;
};

// OBTAIN_STRING's receiver: the text is the map's path.
inline void OpenOnEngine(const tagSystemMsg& m) {
  {
    std::lock_guard<std::mutex> hold(Lock());
    Last() = Shown();
  }
  StreetPage page(VXString(vx_wstring(reinterpret_cast<const vxchar*>(m.p1), size_t(m.p2))));
  const int code = page.DoModal();
  std::lock_guard<std::mutex> hold(Lock());
  Last().code = code;
  Last().result = page.GetPageResult();
  Last().out = *page.GetData();
}

}  // namespace hostpage
