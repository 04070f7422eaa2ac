// Pack entries in the encodings a user's pack may bring: UTF-16LE with or
// without its byte-order mark loads the document libxml2 reads from the same
// bytes; UTF-16BE, UTF-8, Latin-1, a cut document and an empty one fail with
// the entry named, and no image is written for them.
#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gui/gui_packs.h"
#include "gui/xml/layout_document.h"
#include "gui/xml/lang_pack_archive.h"
#include "gui/xml/libxml_tree.h"
#include "platform/device_data.h"
#include "support/temp_dir.h"
#include "support/trace_log.h"

namespace fs = std::filesystem;

namespace {

// The one character outside ASCII, bytes C3 BC for U+00FC, is what tells the encodings apart:
// UTF-16 holds it as a single unit and Latin-1 as the single byte FC.
const char kDocument[] = "<?xml version=\"1.0\"?>\n<menu name=\"main\">\n  <item id=\"go\" text=\"Fahren \xC3\xBC\"/>\n"
                         "  <item id=\"stop\"><props kind=\"x\"/></item>\n</menu>\n";

// UTF-8 text as UTF-16 units, in either byte order.
std::string Utf16(const std::string& utf8, bool bigEndian) {
  std::string out;
  for (char16_t u : guitest::FromUtf8(reinterpret_cast<const xmlChar*>(utf8.c_str()))) {
    // Each unit is split by value, so the result does not depend on the host's byte order: U+00FC
    // gives lo FC and hi 00, written FC 00 for little-endian and 00 FC for big-endian.
    const char lo = char(u & 0xFF), hi = char(u >> 8);
    out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return out;
}

std::string Latin1(const std::string& utf8) {
  std::string out;
  // The cast keeps the low byte of a unit, which is right up to U+00FF only; the text passed in
  // must stay within that range.
  for (char16_t u : guitest::FromUtf8(reinterpret_cast<const xmlChar*>(utf8.c_str()))) out += char(u);
  return out;
}

// Prints an element, its attributes in order and then its children, two spaces deeper per level.
// The text is compared with guitest::Dump of the loaded document, so the two formats have to
// change together.
void Indent(const guitest::XNode& n, int depth, std::string* out) {
  *out += std::string(2 * depth, ' ') + guitest::Utf8(reinterpret_cast<const vxchar*>(n.tag.c_str()));
  for (const auto& a : n.attrs)
    *out += " " + guitest::Utf8(reinterpret_cast<const vxchar*>(a.first.c_str())) + "=" +
            guitest::Utf8(reinterpret_cast<const vxchar*>(a.second.c_str()));
  *out += "\n";
  for (const auto& c : n.children) Indent(*c, depth + 1, out);
}

struct Entry {
  const char* name;
  std::string bytes;
  // True when Load must return 0 and leave an image; false when it must return 1 and leave none.
  bool loads;
};

class LayoutEncodings : public ::testing::Test {
 protected:
  void TearDown() override {
    // The loader has to let go of the pack before the handle is closed, or it would be left
    // holding a closed one. zip is still null if Write stopped before opening it.
    VxSetLangPackZip(nullptr);
    if (zip) unzClose(zip);
    SetDeviceData(800, 480, nullptr, "", nullptr);
  }
  // Builds the pack, reopens it for reading and hands it to the loader. The ASSERT macros need a
  // void function, and a failure leaves Write only.
  void Write(const std::vector<Entry>& entries) {
    zipFile out = zipOpen64(pack.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(out, nullptr);
    for (const Entry& e : entries) {
      ASSERT_EQ(zipOpenNewFileInZip(out, e.name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6), ZIP_OK);
      ASSERT_EQ(zipWriteInFileInZip(out, e.bytes.data(), unsigned(e.bytes.size())), ZIP_OK);
      ASSERT_EQ(zipCloseFileInZip(out), ZIP_OK);
    }
    // Closing writes the zip's central directory, without which the unzOpen64 below could not open
    // the file.
    ASSERT_EQ(zipClose(out, nullptr), ZIP_OK);
    zip = unzOpen64(pack.c_str());
    ASSERT_NE(zip, nullptr);
    VxSetLangPackZip(zip);
    SetDeviceData(800, 480, "uniq:0123456789ABCDEF", documents.c_str(), "1.0");
  }
  VXString Name(const char* entry) const { return vxtest::Wide(pack + "\\" + entry); }

  vxtest::TempDir dir;
  std::string pack = dir.str() + "/pack.zip";
  // Members are initialised in declaration order, so dir must stay above both paths. The comma
  // expression creates the folder first and then yields its path as the value.
  std::string documents = (fs::create_directory(dir.path() / "docs"), dir.str() + "/docs");
  unzFile zip = nullptr;
};

TEST_F(LayoutEncodings, UTF16LittleEndianLoadsAndEveryOtherFormIsRefusedByName) {
  const std::string le = Utf16(kDocument, false);
  // The last three entries are good UTF-16LE that holds no complete document: a menu never closed,
  // a bare mark, and white space alone.
  const std::vector<Entry> entries = {
      {"marked.xml", "\xFF\xFE" + le, true},
      {"unmarked.xml", le, true},
      {"bigendian.xml", "\xFE\xFF" + Utf16(kDocument, true), false},
      {"utf8.xml", kDocument, false},
      {"latin1.xml", Latin1(kDocument), false},
      {"cut.xml", "\xFF\xFE" + Utf16("<menu name=\"main\">\n  <item id=\"go\"/>\n", false), false},
      {"markonly.xml", "\xFF\xFE", false},
      {"blank.xml", "\xFF\xFE" + Utf16("  \r\n", false), false},
  };
  Write(entries);
  // The peer reads the marked form, and its tree is the expectation for the unmarked entry too,
  // since the mark adds nothing to the content.
  const std::unique_ptr<guitest::XNode> peer = guitest::ParseWithLibxml("\xFF\xFE" + le);
  ASSERT_TRUE(peer);
  std::string expected;
  Indent(*peer, 0, &expected);
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.name);
    VXXMLDocument doc;
    // Starts at a value that is neither of the two results checked below, so a Load that never ran
    // cannot pass.
    int result = -1;
    const std::string log = vxtest::TraceOf([&] { result = doc.Load(Name(e.name).c_str(), true); });
    // Drops the four characters of ".xml": marked.xml becomes marked.bxml in the documents folder.
    const std::string image = documents + "/" + std::string(e.name, std::strlen(e.name) - 4) + ".bxml";
    if (e.loads) {
      EXPECT_EQ(result, 0) << log;
      EXPECT_EQ(guitest::Dump(doc), expected);
      EXPECT_TRUE(fs::exists(image));
    } else {
      EXPECT_EQ(result, 1);
      EXPECT_FALSE(doc.IsValid());
      // The quote after the name makes sure the log has the entry's full name at the end of a
      // quoted text, not as part of a longer one.
      EXPECT_NE(log.find(std::string(e.name) + "'"), std::string::npos) << log;
      EXPECT_FALSE(fs::exists(image));
      // Refused again on the next load: nothing was cached for it.
      EXPECT_EQ(VXXMLDocument().Load(Name(e.name).c_str(), true), 1);
    }
  }
}

}  // namespace
