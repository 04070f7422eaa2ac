// Loading and unpacking a content package. Descriptions are read as the
// package writers mean them: a backslash is a folder separator, never the
// start of an escape of the settings text.
#include "online/downloads/content_package.h"

#include <algorithm>
#include <cfloat>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/wide_file.h"
#include "mapview/stores/settings_text.h"
#include "platform/folders.h"

namespace {

// Six keys and their values; a larger description is no package's.
const uint64_t kLargestDescription = 1 << 20;
const vxchar kByteOrderMark = 0xFEFF;

bool IsSeparator(vxchar c) { return c == u'/' || c == u'\\'; }

// The text with every backslash doubled, which the settings parser reads
// back as one, and a terminator.
vx_vector<vxchar> LiteralText(const vxchar* text, unsigned length) {
  vx_vector<vxchar> out;
  out.reserve(size_t(length) + 1);
  for (unsigned i = 0; i < length; ++i) {
    out.push_back(text[i]);
    if (text[i] == u'\\') out.push_back(u'\\');
  }
  out.push_back(0);
  return out;
}

bool UnpackVoicePack(VXPackage& package) {
  if (!VxPackageFolderStaysInside(package.folder)) {
    trace(u"%ls: the package folder %ls leaves the voice folder; not unpacked", package.path.c_str(),
          package.folder.c_str());
    return false;
  }
  if (!package.Open(package.path.c_str())) {
    trace(u"%ls: the package archive cannot be opened", package.path.c_str());
    return false;
  }
  vxchar target[VX_PATH_UNITS];
  AddWriteVoiceFolder(target, package.folder.c_str());
  const bool unpacked = target[0] && VXCreateDirectory(target, nullptr) == 1 && package.ExtractAll(target) == 1;
  if (!unpacked) trace(u"%ls: the package could not be unpacked into %ls", package.path.c_str(), target);
  package.Close();
  return unpacked;
}

}  // namespace

bool VxPackageFolderStaysInside(const VXString& folder) {
  if (!folder.empty() && IsSeparator(folder[0])) return false;
  size_t start = 0;
  for (size_t i = 0; i <= folder.size(); ++i) {
    if (i < folder.size() && !IsSeparator(folder[i])) continue;
    if (i - start == 2 && folder[start] == u'.' && folder[start + 1] == u'.') return false;
    start = i + 1;
  }
  return true;
}

int VXPackage::_Load(void* text, unsigned length) {
  if (!text) return 0;
  return VxFailOnNoMemory("read a package description", [&] {
    vx_vector<vxchar> units = LiteralText(static_cast<const vxchar*>(text), length);
    VxSettings ini;
    if (!ini.Initialize(units.data(), unsigned(units.size()))) return 0;
    const vxchar* newId = ini.GetStringValue(u"Id");
    const vxchar* newName = ini.GetStringValue(u"Name");
    const vxchar* newFolder = ini.GetStringValue(u"Folder");
    if (!newId || !newName || !newFolder) return 0;
    id = newId;
    name = newName;
    folder = newFolder;
    data = ini.GetDoubleValue(u"Data");
    if (data == DBL_MAX) return 0;
    type = ini.GetIntValue(u"PackageType");
    version = ini.GetIntValue(u"Version");
    if (version == -1) return 0;
    std::replace(folder.begin(), folder.end(), u'\\', u'/');
    return 1;
  });
}

int VXPackage::LoadFromZip(const vxchar* file) {
  return VxFailOnNoMemory("read a package", [&] {
    path = file ? file : u"";
    if (!Open(path.c_str())) return 0;
    unsigned size = 0;
    void* text = ExtractFile("pkg.ini", size);
    Close();
    if (!text) {
      trace(u"%ls: the package has no readable \"pkg.ini\"", path.c_str());
      return 0;
    }
    const int loaded = _Load(text, size / 2);
    vx_free(text);
    return loaded;
  });
}

int VXPackage::LoadFromFile(const vxchar* file) {
  return VxFailOnNoMemory("read a package description", [&] {
    path = file ? file : u"";
    vx_vector<unsigned char> bytes;
    if (path.empty() || !VxReadWholeFile(path.c_str(), bytes, kLargestDescription) || bytes.size() < 2) {
      trace(u"%ls: the package description %hs", path.c_str(), VxFileProblem(path.c_str()).c_str());
      return 0;
    }
    vx_vector<vxchar> units(bytes.size() / 2);
    for (size_t i = 0; i < units.size(); ++i) units[i] = vxchar(bytes[2 * i] | bytes[2 * i + 1] << 8);
    const unsigned skip = units[0] == kByteOrderMark ? 1 : 0;
    return _Load(units.data() + skip, unsigned(units.size()) - skip);
  });
}

int VXPackage::Install() {
  if (installed) return 0;
  const bool unpacked = VxFailOnNoMemory("unpack a package", [&] { return type != kVoice || UnpackVoicePack(*this); });
  if (!unpacked) return 0;
  installed = true;
  return 1;
}

namespace VxIo {

template <>
int ToBinStream<VXPackage>(CBinStream& s, const VXPackage& v) {
  ToBinStream(s, v.id);
  ToBinStream(s, v.name);
  ToBinStream(s, v.path);
  ToBinStream(s, v.folder);
  s << v.data << v.type << v.version << static_cast<unsigned char>(v.installed ? 1 : 0);
  return s.IsValid();
}

template <>
int FromBinStream<VXPackage>(CBinStream& s, VXPackage& v) {
  unsigned char installed = 0;
  FromBinStream(s, v.id);
  FromBinStream(s, v.name);
  FromBinStream(s, v.path);
  FromBinStream(s, v.folder);
  s >> v.data >> v.type >> v.version >> installed;
  v.installed = installed != 0;
  return s.IsValid();
}

}  // namespace VxIo
