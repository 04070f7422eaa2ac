// Helpers of the GUI tests: the writer's language packs opened with minizip
// and handed to the documents, a temporary documents folder, an entry's text
// read straight from the archive, and a dump of a document's whole tree.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "foundation/text/text_convert.h"
#include "gui/language/lang_manager.h"
#include "gui/xml/lang_pack_archive.h"
#include "gui/xml/layout_document.h"
#include "platform/device_data.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"
#include "unzip.h"

namespace guitest {

inline std::string PackPath(const std::string& name) { return std::string(VX_GUI_PACKS) + "/" + name; }

// The pack the documents read, and the data folder whose documents folder
// takes the images, for the life of the object.
class OpenPack {
 public:
  explicit OpenPack(const std::string& pack = "first.zip") { Open(pack); }
  ~OpenPack() {
    VxSetLangPackZip(nullptr);
    if (m_zip) unzClose(m_zip);
    SetDeviceData(800, 480, nullptr, "", nullptr);
  }
  void Open(const std::string& pack) {
    VxSetLangPackZip(nullptr);
    if (m_zip) unzClose(m_zip);
    m_zip = unzOpen64(PackPath(pack).c_str());
    EXPECT_NE(m_zip, nullptr) << pack;
    VxSetLangPackZip(m_zip);
    SetDeviceData(800, 480, "uniq:0123456789ABCDEF", m_dir.str().c_str(), "1.0");
    m_pack = pack;
  }
  // The name Load takes: archive path, backslash, entry.
  VXString Name(const std::string& entry) const { return vxtest::Wide(PackPath(m_pack) + "\\" + entry); }
  std::string Documents(const std::string& file) const { return m_dir.str() + "/" + file; }
  unzFile Zip() const { return m_zip; }

 private:
  vxtest::TempDir m_dir;
  unzFile m_zip = nullptr;
  std::string m_pack;
};

// The dialog and message box pages of "msgbox.xml" in a fresh language
// manager, their string table current.
inline void LoadDialogPages(const OpenPack& pack) {
  CLangManager* lm = GetLangManager();
  lm->ResetManager();
  lm->InitFromXMLFile(pack.Name("msgbox.xml").c_str(), false);
  lm->InitStringTables(lm->GetContainer(u"menu", u"MessageBoxOk"));
  lm->SetDefaultCP(1033);
}

// The message box pages and the settings-list dialogs' pages of
// "edit_dialogs.xml" in a fresh language manager, the string table of the
// page menu current.
inline void LoadEditDialogPages(const OpenPack& pack, const vxchar* menu) {
  CLangManager* lm = GetLangManager();
  lm->ResetManager();
  lm->InitFromXMLFile(pack.Name("msgbox.xml").c_str(), false);
  lm->InitFromXMLFile(pack.Name("edit_dialogs.xml").c_str(), false);
  lm->InitStringTables(lm->GetContainer(u"menu", menu));
  lm->SetDefaultCP(1033);
}

// The quick menu, settings and dynamic pages of "quick_menu.xml" in a fresh
// language manager, their string table current.
inline void LoadQuickMenuPages(const OpenPack& pack) {
  CLangManager* lm = GetLangManager();
  lm->ResetManager();
  lm->InitFromXMLFile(pack.Name("quick_menu.xml").c_str(), false);
  lm->InitStringTables(lm->GetContainer(u"menu", u"QuickMenu"));
  lm->SetDefaultCP(1033);
}

// The entry's bytes as the archive holds them, read with minizip alone.
inline std::string EntryBytes(const std::string& pack, const std::string& entry) {
  unzFile zip = unzOpen64(PackPath(pack).c_str());
  std::string bytes;
  if (zip && unzLocateFile(zip, entry.c_str(), 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
    char buf[65536];
    int n;
    while ((n = unzReadCurrentFile(zip, buf, sizeof buf)) > 0) bytes.append(buf, static_cast<size_t>(n));
    unzCloseCurrentFile(zip);
  }
  if (zip) unzClose(zip);
  return bytes;
}

inline std::string Utf8(const vxchar* text) {
  if (text == nullptr) return "(null)";
  std::string out;
  for (const vxchar* p = text; *p; ++p) {
    if (*p < 0x80) out += static_cast<char>(*p);
    else out += "&#" + std::to_string(*p) + ";";
  }
  return out;
}

// Every element with its attributes in document order, indented by depth.
inline void DumpNode(const cXml& doc, int node, int depth, std::string* out) {
  for (int n = node; n >= 0; n = doc.getNextTagInd(n)) {
    *out += std::string(2 * depth, ' ') + Utf8(doc.getTagName(n));
    for (int i = n; i >= 0; i = doc.getNextItemInd(i))
      if (doc.getItemName(i)) *out += " " + Utf8(doc.getItemName(i)) + "=" + Utf8(doc.getItemValue(i));
    *out += "\n";
    DumpNode(doc, doc.getChildTagInd(n), depth + 1, out);
  }
}

inline std::string Dump(const cXml& doc) {
  std::string out;
  DumpNode(doc, doc.getFirstTagInd(), 0, &out);
  return out;
}

}  // namespace guitest
