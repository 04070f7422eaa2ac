// ZipFile: the small zip reader the content packages are built on: one
// archive over minizip, an entry read whole into memory, or every entry
// unpacked into a folder, each name checked to stay inside it.
// Datafiles layer.
#pragma once

#include "foundation/text/wide_string.h"

class ZipFile {
 public:
  ZipFile() = default;
  explicit ZipFile(const vxchar* path);
  // A copy starts closed and without a path: the archive stays its owner's.
  ZipFile(const ZipFile&) {}
  // Takes the path; an archive is never shared, so this one's own is closed.
  ZipFile& operator=(const ZipFile& other);
  ~ZipFile();

  bool IsOpen() const { return m_handle != nullptr; }
  // Opens the stored path for reading; whether the archive is open.
  bool Open();
  bool Open(const vxchar* path);
  // 1 when minizip closed the archive cleanly, 0 otherwise or when none was open.
  int Close();
  // The entry named so (letter case ignored) whole, followed by two zero
  // bytes; size gets its length without them. Released with vx_free; null
  // when the entry is missing or cannot be read whole and intact.
  void* ExtractFile(const char* name, unsigned& size);
  // Unpacks every entry into folder, in archive order. Entries whose names
  // would leave the folder, and entries whose data is cut, runs long or
  // fails its checksum, are skipped with a trace line (a file already
  // begun is removed again). 0 only when memory ran out.
  int ExtractAll(const vxchar* folder);

  const VXString& GetPath() const { return m_path; }

 private:
  bool ExtractEntry(const vxchar* folder, const char* name, unsigned long long size);
  bool CopyEntry(const VXString& path, unsigned long long size);

  VXString m_path;
  void* m_handle = nullptr;
  unsigned long long m_length = 0;  // of the archive file when opened
};
