// CSearchKeyboard: the type-ahead keyboard every search page embeds, the
// on-screen keyboard menu with the POI search index it searches (the page
// or its wizard owns the index), the next letters it last enabled and its
// idle timer. GUI layer; engine thread.
#pragma once

#include "gui/keyboard/virt_keyboard.h"

class VxSearch;

class CSearchKeyboard : public CVirtKeyboard {
 public:
  CSearchKeyboard() = default;
  ~CSearchKeyboard() override = default;

  void SetActualLetters(const vxchar* letters, int n) override;
  // Non-zero when the results changed since the last tick.
  virtual int OnTimer() { return 0; }

  void SetPoiSearch(VxSearch* search) { m_search = search; }
  VxSearch* GetPoiSearch() const { return m_search; }
  // The keys of the last letters enabled again, as after a new layout.
  void ReapplyLetters() { CVirtKeyboard::SetActualLetters(m_letters.c_str(), m_letterCount); }
  // The result at that row selected (none for -1).
  void SelectResult(int row);

 private:
  VxSearch* m_search = nullptr;
  VXString m_letters{u"*"};
  int m_letterCount = 0;
};
