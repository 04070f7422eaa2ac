// CLangManager: the language manager every shown text goes through, with its
// string tables by code page and the "@" id lookup over them.
// GUI layer.
#pragma once

#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "foundation/vx_types.h"

class CLangManager {
 public:
  typedef vx_map<VXString, VXString> StringTable;

  CLangManager() = default;
  CLangManager(const CLangManager&) = delete;
  CLangManager& operator=(const CLangManager&) = delete;

  bool IsValid() const { return true; }

  // The text of id into buf, cut to size - 1 units (size 0: no limit). cp 0
  // is the current code page; def (may be null) stands for a missing id.
  void GetString(vxchar* buf, unsigned size, const vxchar* id, unsigned cp = 0,
                 const vxchar* def = nullptr);
  void GetStringNoSafe(vxchar* buf, const vxchar* id, unsigned cp = 0, const vxchar* def = nullptr);
  // The same lookup through a 255-unit buffer.
  VXString GetString(const vxchar* id, unsigned cp = 0, const vxchar* def = nullptr);

  // Sets id (a leading "@" dropped) in every table there is; nothing
  // happens while no table exists.
  void AddString(const vxchar* id, const vxchar* text);
  // Sets id in the table of cp, made when missing.
  void AddString(const vxchar* id, const vxchar* text, unsigned cp);

  vx_vector<unsigned> GetVecCodes() const;
  unsigned SetDefaultCP(unsigned cp);
  unsigned GetDefaultCP() const { return m_curCP; }

 private:
  StringTable& LookupTable(unsigned cp);

  vx_map<unsigned, StringTable> m_tables;
  unsigned m_curCP = 0;
};

// The single manager, made on first use.
CLangManager* GetLangManager();
VXString GetTranslateString(const vxchar* id, unsigned cp = 0, const vxchar* def = nullptr);
