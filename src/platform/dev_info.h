// Portable front ends over the platform: a folder listing with indexed
// access to its entries, and the memory figures. Platform layer.
#pragma once

#include "foundation/vx_types.h"
#include "platform/file_attr.h"

class cDevFilesContainer {
 public:
  cDevFilesContainer();
  ~cDevFilesContainer();
  cDevFilesContainer(const cDevFilesContainer&) = delete;
  cDevFilesContainer& operator=(const cDevFilesContainer&) = delete;

  // Each returns 0 when there is no listing object.
  int scan(const vxchar* folder, const vxchar* mask);
  int fillOne(const vxchar* path);
  int isFile(int index);
  // 0 for an index out of range.
  double getDateOfModification(int index);
  // Null for an index out of range.
  const vxchar* getFileName(int index);

  static int DeleteFile(const vxchar* path);

 private:
  const VxFileAttr* entry(int index) const;

  VxFileAttrCont* m_list;
};

class cDevInfo {
 public:
  // Both figures from the platform; always 1.
  static int GetAvailableMemory(unsigned int* total, unsigned int* used);
};
