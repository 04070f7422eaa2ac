// VxSettings: a small UTF-16 text of key=value lines read from a file or
// from memory, with typed lookups, changes and write-back. Map view layer
// (the package manager reads package descriptions through it).
#pragma once

#include "foundation/containers/record_array.h"
#include "foundation/containers/string_index.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"

class VxSettings : public VxOwnNewDelete {
 public:
  VxSettings();

  // Parses a zero-terminated UTF-16 text of `length` units (terminator
  // included); the text is cut in place. 0 for a null or empty text.
  int Initialize(void* text, unsigned int length);
  int Initialize(const vxchar* path);

  const vxchar* GetStringValue(const vxchar* key);
  bool IsExists(const vxchar* key) { return GetStringValue(key) != nullptr; }
  int GetIntValue(const vxchar* key);
  double GetDoubleValue(const vxchar* key);

  void SetStringValue(const vxchar* key, const vxchar* value);
  void SetIntValue(const vxchar* key, int value);
  void SetUIntValue(const vxchar* key, int value);
  void SetDoubleValue(const vxchar* key, double value);

  // Writes every entry in key order through the durable replace; path may
  // be null to reuse the stored one.
  int Save(const vxchar* path);

 private:
  bool parse(vxchar* text, unsigned length);
  unsigned addValue(const vxchar* value);

  VXString m_path;
  cIndStr m_keys;     // key -> position of its value in the pool
  cMemStruct m_pool;  // zero-terminated 16-bit values
};
