// The data readers' test data, made at build time by our own writers in
// tools/ (Python's zipfile and the "XVPZ" writer), with the bytes each
// entry must read back to under expect/ and manifests that name them.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "foundation/containers/record_array.h"
#include "foundation/vx_types.h"
#include "support/file_bytes.h"

namespace vxtest {

struct ManifestLine {
  int kind = 0;
  unsigned offset = 0, length = 0;
  std::string name;      // the entry's name (zip archives)
  std::string expected;  // file under expect/
};

inline std::string Fixture(const std::string& name) { return std::string(VX_FIXTURES) + "/" + name; }
inline std::string FixtureBytes(const std::string& name) { return ReadBytes(Fixture(name)); }
inline std::string Expected(const std::string& name) { return ReadBytes(Fixture("expect/" + name)); }

// "kind offset length expected" lines of pack.txt.
inline std::vector<ManifestLine> PackManifest() {
  std::vector<ManifestLine> out;
  std::istringstream in(FixtureBytes("pack.txt"));
  ManifestLine l;
  while (in >> l.kind >> l.offset >> l.length >> l.expected) out.push_back(l);
  return out;
}

// "name expected" lines of archive.txt.
inline std::vector<ManifestLine> ArchiveManifest() {
  std::vector<ManifestLine> out;
  std::istringstream in(FixtureBytes("archive.txt"));
  ManifestLine l;
  while (in >> l.name >> l.expected) out.push_back(l);
  return out;
}

// The bytes a byte array holds.
inline std::string Held(const cMemStruct& m) {
  return std::string(reinterpret_cast<char*>(m.getAll(nullptr)), m.getCount());
}

// The 16-bit form of an 8-bit test path.
inline std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

}  // namespace vxtest
