// VXPackageManagerImpl: the register of all known content packages, one per
// Id, kept in "packages.dat" in the documents folder, and its registration
// as the work space's package manager. Online services.
#pragma once

#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "mapview/workspace/neighbour_services.h"

// Ordered by the Ids' 16-bit units, the shorter first on a common prefix.
class VXPackageManagerImpl : public VXPackageManager {
 public:
  // Adds the entries of the file whose keys are not held yet; a file that
  // breaks off empties the register, one that cannot be read leaves it.
  int Load(const vxchar* path) override;
  // Through the durable replace.
  int Save(const vxchar* path) override;
  // Every ".pkg" archive directly in the folder registered, unpacked and
  // deleted; the number registered.
  int ScanFolder(const vxchar* folder) override;
  // Every "pkg.ini" below the folder registered as unpacked there; the
  // number registered.
  int ScanResources(const vxchar* folder) override;
  vx_vector<VXPackage> GetPackages(VXPackage::EPackageType type) override;
  // Refused when a higher Version of the Id is registered, or when a package
  // still to unpack names a folder outside the voice folder.
  int Add(const VXPackage& package, bool deleteSource) override;

 private:
  int Refuse(const VXPackage& package, bool deleteSource, const char* why);

  vx_map<VXString, VXPackage> m_packages;
};

// Makes the work space's package manager this register.
void VxRegisterPackageManager();
