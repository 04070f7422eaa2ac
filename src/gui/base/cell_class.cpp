#include "gui/base/cell_class.h"

namespace {
vx_map<VXString, CLayoutCellClass>& ClassMap() {
  static vx_map<VXString, CLayoutCellClass> map;
  return map;
}
}  // namespace

const CLayoutCellClass* CLayoutCellClass::GetCellClass(const vxchar* name) {
  if (name == nullptr || name[0] == 0 || ClassMap().empty()) return nullptr;
  auto it = ClassMap().find(VXString(name).LowerCase());
  return it == ClassMap().end() ? nullptr : &it->second;
}

void CLayoutCellClass::SetCellClass(const vxchar* name, const CLayoutCellClass& cls) {
  ClassMap()[VXString(name ? name : u"").LowerCase()] = cls;
}

void CLayoutCellClass::ClearClassMap() { ClassMap().clear(); }
