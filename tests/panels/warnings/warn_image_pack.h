// A language pack of one entry, "warn_images.xml", written into a fresh
// folder and opened as the pack the layouts read, and loaded into the
// language manager: the POI image list the warning pictures tests give.
// Panels tests.
#pragma once

#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <string>

#include "controller/search_data/search_utils.h"
#include "gui/language/lang_manager.h"
#include "gui/xml/lang_pack_archive.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace vxtest {

class WarnImagePack {
 public:
  ~WarnImagePack() { Close(); }
  // The text goes in as UTF-16 with a byte-order mark, as the pack's
  // writer stores its documents.
  void Open(const char16_t* xml) {
    Close();
    std::string bytes("\xFF\xFE", 2);
    for (const char16_t* p = xml; *p; ++p) bytes += {char(*p & 0xFF), char(*p >> 8)};
    const std::string path = m_dir.str() + "/warn.zip";
    zipFile out = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(zipOpenNewFileInZip(out, "warn_images.xml", nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(out, bytes.data(), unsigned(bytes.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(out), ZIP_OK);
    ASSERT_EQ(zipClose(out, nullptr), ZIP_OK);
    m_zip = unzOpen64(path.c_str());
    ASSERT_NE(m_zip, nullptr);
    VxSetLangPackZip(m_zip);
    m_entry = Wide(path + "\\warn_images.xml");
  }
  // The name the language manager loads: archive path, backslash, entry.
  const VXString& Entry() const { return m_entry; }
  // The language manager afresh with the list loaded, one string table
  // (1033) and the "day" palette current; the POI image table emptied.
  void Install(const char16_t* xml) {
    VXSearchUtils::ResetMapPOIImgs();
    CLangManager* lm = GetLangManager();
    lm->ResetManager();
    ASSERT_NO_FATAL_FAILURE(Open(xml));
    lm->InitFromXMLFile(m_entry.c_str(), false);
    lm->AddString(u"curpalette", u"day", 1033);
    lm->SetDefaultCP(1033);
  }

 private:
  void Close() {
    if (!m_zip) return;
    VxSetLangPackZip(nullptr);
    unzClose(m_zip);
    m_zip = nullptr;
  }
  TempDir m_dir;
  unzFile m_zip = nullptr;
  VXString m_entry;
};

}  // namespace vxtest
