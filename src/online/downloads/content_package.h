// The content packages' operations (the record itself is the work space's
// VXPackage, whose loading and unpacking are defined here) and the stream
// form of one package record. Online services.
#pragma once

#include "foundation/storage/bin_stream_containers.h"
#include "foundation/text/wide_string.h"
#include "mapview/workspace/neighbour_services.h"

// A "Folder" that stays below the folder it is joined to: no leading
// separator and no ".." part (either separator counts).
bool VxPackageFolderStaysInside(const VXString& folder);

namespace VxIo {
// One package record: Id, Name, source file and Folder as counted texts,
// Data (8 bytes), PackageType and Version (4 bytes each), installed (1 byte).
template <>
int ToBinStream<VXPackage>(CBinStream& s, const VXPackage& value);
template <>
int FromBinStream<VXPackage>(CBinStream& s, VXPackage& value);
}  // namespace VxIo
