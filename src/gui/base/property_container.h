// CPropertyContainer: the bag of named text properties that carries one XML
// node's attributes to cells, style classes and widgets. GUI layer.
#pragma once

#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"

class CPropertyContainer {
 public:
  typedef vx_map<VXString, VXString> Map;

  CPropertyContainer() = default;
  CPropertyContainer(const CPropertyContainer& other) = default;
  CPropertyContainer& operator=(const CPropertyContainer& other) = default;

  void Clear() { m_props.clear(); }
  // 0x80004003 for a null source.
  long CopyContainer(const CPropertyContainer* src);

  VXString* GetPropertyPSTR(const vxchar* name);
  // The value copied into the container's scratch text (valid until the next
  // call of this or a number reader), or def itself when the name is absent.
  const vxchar* GetPropertySTRLocal(const vxchar* name, const vxchar* def);
  VXString GetPropertySTR(const vxchar* name, const vxchar* def) const;
  double GetPropertyDOUBLE(const vxchar* name, double def);
  uint32_t GetPropertyDWORD(const vxchar* name, uint32_t def);

  // A null value stores the empty text.
  void SetProperty(const vxchar* name, const vxchar* value);
  void SetProperty(const vxchar* name, double value);
  void SetProperty(const vxchar* name, uint32_t value);

  const Map& Properties() const { return m_props; }
  unsigned Count() const { return static_cast<unsigned>(m_props.size()); }

 private:
  static VXString Key(const vxchar* name) { return VXString(name ? name : u""); }

  Map m_props;
  VXString m_scratch;
};
