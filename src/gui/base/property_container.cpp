/*
 * Keeps every property as text in one map and converts numbers on each read and write. The number
 * readers fetch their text through the shared scratch string, so even a read changes the
 * container.
 */
#include "gui/base/property_container.h"

#include "foundation/text/wide_scan.h"

long CPropertyContainer::CopyContainer(const CPropertyContainer* src) {
  if (src == nullptr) return 0x80004003L;
  if (src != this) *this = *src;
  return 0;
}

// Points at the stored text itself, so writing through it changes the property.
VXString* CPropertyContainer::GetPropertyPSTR(const vxchar* name) {
  auto it = m_props.find(Key(name));
  return it == m_props.end() ? nullptr : &it->second;
}

const vxchar* CPropertyContainer::GetPropertySTRLocal(const vxchar* name, const vxchar* def) {
  auto it = m_props.find(Key(name));
  if (it == m_props.end()) return def;
  m_scratch = it->second;
  return m_scratch.c_str();
}

VXString CPropertyContainer::GetPropertySTR(const vxchar* name, const vxchar* def) const {
  auto it = m_props.find(Key(name));
  if (it != m_props.end()) return it->second;
  return VXString(def ? def : u"");
}

double CPropertyContainer::GetPropertyDOUBLE(const vxchar* name, double def) {
  double value = def;
  // The null default tells an absent name from a stored text. Text that does not parse leaves
  // value at def.
  if (const vxchar* text = GetPropertySTRLocal(name, nullptr)) vxswscanf(text, u"%lf", &value);
  return value;
}

uint32_t CPropertyContainer::GetPropertyDWORD(const vxchar* name, uint32_t def) {
  int value = static_cast<int>(def);
  if (const vxchar* text = GetPropertySTRLocal(name, nullptr)) vxswscanf(text, u"%d", &value);
  return static_cast<uint32_t>(value);
}

void CPropertyContainer::SetProperty(const vxchar* name, const vxchar* value) {
  m_props[Key(name)] = VXString(value ? value : u"");
}

void CPropertyContainer::SetProperty(const vxchar* name, double value) {
  VXString text;
  text.Format(u"%lf", value);
  m_props[Key(name)] = text;
}

void CPropertyContainer::SetProperty(const vxchar* name, uint32_t value) {
  VXString text;
  // Values above 0x7FFFFFFF are written as negative numbers, which GetPropertyDWORD turns back:
  // 0xFFFFFFFF is stored as "-1".
  text.Format(u"%d", static_cast<int>(value));
  m_props[Key(name)] = text;
}
