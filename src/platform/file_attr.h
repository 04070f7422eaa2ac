// Folder listings: the entries of a folder that match a mask, with their
// modification times and entry types. Platform layer; each listing object
// belongs to its caller.
#pragma once

#include "foundation/memory/memory_manager.h"
#include "foundation/vx_types.h"

struct VxFileAttr {
  vxchar name[256];  // the entry's own name, zero-terminated
  double modified;   // days since 1899-12-30
  vxulong type;      // 4 folder, 8 regular file, 0 not told
};

class VxFileAttrCont {
 public:
  virtual ~VxFileAttrCont();
  // Lists the folder's entries that match the mask; returns their number.
  virtual int GetCount(const vxchar* folder, const vxchar* mask) = 0;
  // Lists the one file the path names as entry 0: 1, or 0 when there is none.
  virtual int GetOne(const vxchar* path) = 0;
  // 1 for a listed entry that is not a folder, else 0.
  virtual int IsFile(unsigned int index) const = 0;
};

class VxFileAttrContAndroid : public VxFileAttrCont, public VxOwnNewDelete {
 public:
  // A null mask, "*" or "*.*" takes all; "head*tail" needs both ends and a
  // mask without "*" the whole name, ignoring case.
  int GetCount(const vxchar* folder, const vxchar* mask) override;
  int GetOne(const vxchar* path) override;
  int IsFile(unsigned int index) const override;

  // Read directly by callers.
  vx_vector<VxFileAttr> m_list;
};

// A new listing object; the caller deletes it.
VxFileAttrCont* GetFileAttrCont();
