// The package register and its file "packages.dat". Loading reads every
// entry before any is kept, so a file that breaks off changes nothing it
// should not; adding checks the version before anything is unpacked.
#include "online/downloads/package_manager.h"

#include <utility>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/bin_stream.h"
#include "foundation/storage/durable_file.h"
#include "foundation/storage/wide_file.h"
#include "online/downloads/content_package.h"
#include "platform/file_search.h"

namespace {

// Far beyond any register a device gathers; a larger file is not read.
const uint64_t kLargestRegister = 64u << 20;
// What one entry takes at the least: its key and four empty texts, Data,
// PackageType, Version and the installed byte.
const uint64_t kLeastEntry = 5 * 4 + 8 + 4 + 4 + 1;

VXString TemporaryOf(const vxchar* path) { return VXString(path) + u".tmp"; }

bool EndsWith(const VXString& text, const VXString& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsNamed(const VXString& path, const VXString& name) {
  return EndsWith(path, name) && (path.size() == name.size() || path[path.size() - name.size() - 1] == u'/');
}

}  // namespace

int VXPackageManagerImpl::Load(const vxchar* path) {
  if (!path || !*path) return 0;
  return VxFailOnNoMemory("load the package register", [&] {
    if (!VxDurableRecover(TemporaryOf(path).c_str(), path)) return 0;
    vx_vector<unsigned char> bytes;
    if (!VxReadWholeFile(path, bytes, kLargestRegister)) {
      trace(u"%ls: the package register %hs", path, VxFileProblem(path).c_str());
      return 0;
    }
    VxIo::CBinStreamReadMemBuf s(bytes.data(), unsigned(bytes.size()));
    unsigned count = 0;
    uint64_t left = 0;
    if (!(s >> count).IsValid()) return 0;
    vx_vector<std::pair<VXString, VXPackage>> read;
    if (s.GetBytesLeft(left) && count <= left / kLeastEntry) {
      read.resize(count);
      for (auto& entry : read) {
        VxIo::FromBinStream(s, entry.first);
        if (!VxIo::FromBinStream(s, entry.second)) break;
      }
    }
    if (read.size() != count || !s.IsValid()) {
      trace(u"%ls: the package register breaks off; no package is kept", path);
      m_packages.clear();
      return 0;
    }
    vx_map<VXString, VXPackage> merged(m_packages);
    for (const auto& entry : read) merged.emplace(entry.first, entry.second);
    m_packages.swap(merged);
    return 1;
  });
}

int VXPackageManagerImpl::Save(const vxchar* path) {
  if (!path || !*path) return 0;
  return VxFailOnNoMemory("save the package register", [&] {
    VxIo::CBinStreamUCharVec bytes;
    bytes << unsigned(m_packages.size());
    for (const auto& entry : m_packages) {
      VxIo::ToBinStream(bytes, entry.first);
      VxIo::ToBinStream(bytes, entry.second);
    }
    const vx_vector<unsigned char>& data = bytes.GetVector();
    if (bytes.IsValid() && VxDurableReplace(TemporaryOf(path).c_str(), path, data.data(), data.size())) return 1;
    trace(u"%ls: the package register could not be saved", path);
    return 0;
  });
}

int VXPackageManagerImpl::ScanFolder(const vxchar* folder) {
  if (!folder) return 0;
  return VxFailOnNoMemory("scan for packages", [&] {
    int added = 0;
    for (const VXString& file : SearchFiles(folder, u"*.pkg", false)) {
      // The search matches the mask anywhere in the name; only archives are taken.
      if (!EndsWith(file, u".pkg")) continue;
      VXPackage package;
      package.LoadFromZip(file.c_str());
      added += Add(package, true);
    }
    return added;
  });
}

int VXPackageManagerImpl::ScanResources(const vxchar* folder) {
  if (!folder) return 0;
  return VxFailOnNoMemory("scan for unpacked packages", [&] {
    int added = 0;
    for (const VXString& file : SearchFiles(folder, u"pkg.ini", true)) {
      if (!IsNamed(file, u"pkg.ini")) continue;
      VXPackage package;
      package.LoadFromFile(file.c_str());
      if (!VxPackageFolderStaysInside(package.folder)) {
        Refuse(package, false, "its folder leaves the folder it was found in");
        continue;
      }
      package.installed = true;
      package.folder = VXString(folder) + package.folder;
      added += Add(package, false);
    }
    return added;
  });
}

vx_vector<VXPackage> VXPackageManagerImpl::GetPackages(VXPackage::EPackageType type) {
  vx_vector<VXPackage> out;
  for (const auto& entry : m_packages) {
    if (entry.second.type == type) out.push_back(entry.second);
  }
  return out;
}

int VXPackageManagerImpl::Add(const VXPackage& package, bool deleteSource) {
  if (!package.installed && !VxPackageFolderStaysInside(package.folder)) {
    return Refuse(package, deleteSource, "its folder leaves the voice folder");
  }
  const auto held = m_packages.find(package.id);
  if (held != m_packages.end() && held->second.version > package.version) {
    return Refuse(package, deleteSource, "a newer version of it is registered");
  }
  return VxFailOnNoMemory("register a package", [&] {
    // Everything that allocates happens before the register changes.
    vx_map<VXString, VXPackage> entry;
    VXPackage& stored = entry.emplace(package.id, package).first->second;
    m_packages.erase(entry.begin()->first);
    m_packages.merge(entry);
    stored.Install();
    if (deleteSource && !stored.path.empty()) VXDeleteFile(stored.path.c_str());
    return 1;
  });
}

int VXPackageManagerImpl::Refuse(const VXPackage& package, bool deleteSource, const char* why) {
  trace(u"%ls: the package \"%ls\" is refused: %hs", package.path.c_str(), package.id.c_str(), why);
  if (deleteSource && !package.path.empty()) VXDeleteFile(package.path.c_str());
  return 0;
}

void VxRegisterPackageManager() {
  VxNeighbourFactories make = VxGetNeighbourFactories();
  make.packages = []() -> VXPackageManager* { return new VXPackageManagerImpl(); };
  VxSetNeighbourFactories(make);
}
