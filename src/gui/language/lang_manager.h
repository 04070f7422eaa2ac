// CLangManager: the language manager every shown text goes through: its
// string tables by code page with the "@" id lookup over them, the language
// pack's XML documents it owns, the registry that finds them by kind and
// name, and the pack's languages. GUI layer; engine thread.
#pragma once

#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "foundation/vx_types.h"

class VXXMLDocument;
class VxCatSearchTags;

// One language of the pack.
struct SLangNameInfo {
  unsigned codePage = 0;
  bool extFont = false;
  VXString name;
  VXString tip;
  VXString image;
  VXString shortName;
  bool keyboardCycle = true;
};

class CLangManager {
 public:
  typedef vx_map<VXString, VXString> StringTable;

  CLangManager() = default;
  ~CLangManager();
  CLangManager(const CLangManager&) = delete;
  CLangManager& operator=(const CLangManager&) = delete;

  bool IsValid() const { return true; }

  // The text of id into buf, cut to size - 1 units (size 0: no limit). cp 0
  // is the current code page; def (may be null) stands for a missing id.
  // An id or a table text beginning with "@@" is no id: it shows as itself
  // without its first "@" ("@@" alone shows "@").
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
  // Makes cp current; its language's tables are read when it has none yet.
  unsigned SetDefaultCP(unsigned cp);
  unsigned GetDefaultCP() const { return m_curCP; }
  long InitStringTables(VXXMLDocument* doc);

  // Loads one entry of the pack ("archive path\entry name") and registers it;
  // with checkCP a document of another language is dropped. Always 0.
  long InitFromXMLFile(const vxchar* path, bool checkCP);
  long InitFromXML(VXXMLDocument* doc);
  long InitLangList(VXXMLDocument* doc);
  long GetCP(VXXMLDocument* doc, unsigned& cp);
  // Adds the document's "translit" items, replacing earlier ones key by key.
  long InitTransliteration(VXXMLDocument* doc);
  // dst must hold len times the longest replacement, plus the terminator;
  // len < 0 takes src to its end. False for a null src or dst.
  bool Transliterate(const vxchar* src, int len, vxchar* dst, const vxchar* reserved = nullptr) const;
  // The current language's "poitags" of the topic into tags; false only
  // without tags, topic or a document of the current language.
  bool InitPOITags(VxCatSearchTags* tags, const vxchar* topic);
  // The document of that kind holding the named element, read again first
  // when its content was dropped; null when there is none.
  VXXMLDocument* GetContainer(const vxchar* kind, const vxchar* name);
  // The element names registered under the kind, in name order.
  vx_vector<VXString> GetNames(const vxchar* kind) const;
  VXXMLDocument* GetCurLangDoc();
  SLangNameInfo* GetCurLangInfo(unsigned cp);
  const vxchar* GetLangSName(unsigned cp);
  bool IsLangExtFont(unsigned cp);
  void UnRegisterDoc(VXXMLDocument* doc);
  // Drops every document's content (read again on its next use) and sets
  // the release-after-use flag.
  void ResetAllDocs();
  void ResetManager();

  const vx_vector<SLangNameInfo>& Languages() const { return m_languages; }
  // The same entries for the settings that change their input flags.
  vx_vector<SLangNameInfo>& EditLanguages() { return m_languages; }
  // Set by ResetAllDocs; the controller clears it when it runs a menu command.
  bool m_releaseAfterUse = false;

 private:
  StringTable& LookupTable(unsigned cp);
  void RegisterElements(VXXMLDocument* doc, const vxchar* kind);

  vx_map<unsigned, StringTable> m_tables;
  unsigned m_curCP = 0;
  vx_vector<VXXMLDocument*> m_documents;
  vx_map<VXString, vx_map<VXString, VXXMLDocument*>> m_registry;
  vx_vector<SLangNameInfo> m_languages;
  // Lives as long as the manager: a reload of the pack adds to it.
  vx_map<vxchar, VXString> m_translit;
};

// The single manager, made on first use.
CLangManager* GetLangManager();
// text in the form every lookup shows unchanged: a text beginning with "@"
// gets a second "@" in front, the escape of an id or a table text ("@@x"
// shows "@x"). For names and texts that come from outside.
VXString LiteralLangText(const VXString& text);
VXString GetTranslateString(const vxchar* id, unsigned cp = 0, const vxchar* def = nullptr);
// parent, " › " and the translated item; the item itself when it
// has no text, and no parent part without a parent.
VXString GetMenuSubTitle(const vxchar* parent, const vxchar* item);
