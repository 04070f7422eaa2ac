// CT9Index: the phone-keypad tables (letter to key, key to letters) and the
// letter combinations a string of typed keys stands for, produced one at a
// time like an odometer, last position fastest. One instance for the whole
// program (GetT9Index). Search layer; uses only the foundation; engine thread.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"

// The candidate letters of one key position and the one chosen now.
struct CT9ValItem {
  VXString letters;
  int32_t current = 0;
};

class CT9Index {
 public:
  // The most keys one enumeration reads: a combination and its final 0 fit
  // the keyboard's 128-character buffer.
  static constexpr int kMaxDigits = 127;

  CT9Index() = default;
  CT9Index(const CT9Index&) = delete;
  CT9Index& operator=(const CT9Index&) = delete;

  // Adds the letters of one key to both tables: the key table gets the
  // key's pairs after its other pairs, the key pairs stay sorted by letter.
  // 0 (the tables as they were) without letters or memory.
  int AddKey(vxchar key, const vxchar* letters);
  // The key of the letter; 0 when it has none.
  vxchar get(vxchar letter) const;
  // Every letter with a key becomes its key, in place.
  void Encode(vxchar* s);
  // An encoded copy of s (empty for null or without memory), kept until
  // the next call.
  const vxchar* Encode(const vxchar* s);
  // Starts the enumeration of the combinations of the keys (null counts as
  // empty; past kMaxDigits keys the rest are not read).
  void SetWildCard(const vxchar* digits);
  // The current combination and a final 0 into out (room for one more than
  // the keys read); 0, writing nothing, without out, keys or combinations.
  int GetNextStr(vxchar* out) const;
  // The next combination: position pos (1-based; below 1 the last) moves
  // on and the later ones restart.
  void CalcNextStr(int pos);
  void ResetIndex();

  const VXString& KeyPairs() const { return m_keyPairs; }
  const VXString& KeyTable() const { return m_keyTable; }
  int Positions() const { return static_cast<int>(m_combinations.size()); }

 private:
  VXString LettersOf(vxchar key) const;

  VXString m_keyPairs;
  VXString m_encoded;
  VXString m_digits;
  VXString m_keyTable;
  vx_vector<CT9ValItem> m_combinations;
};

// The program's one T9 index, made on the first call.
CT9Index& GetT9Index();
