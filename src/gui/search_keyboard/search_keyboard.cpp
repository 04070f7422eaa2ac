// CSearchKeyboard: the letters it remembers and selecting a result by row.
#include "gui/search_keyboard/search_keyboard.h"

void CSearchKeyboard::SetActualLetters(const vxchar* letters, int n) {
  if (letters != nullptr && n >= 0) {
    m_letters = letters;
    m_letterCount = n;
  }
  CVirtKeyboard::SetActualLetters(letters, n);
}

// The list hands out rows only as it scrolls to them: the selection walks
// down from the top.
void CSearchKeyboard::SelectResult(int row) {
  ClearSelection();
  for (int i = 0; i <= row; ++i)
    if (!IncrementIndex()) return;
}
