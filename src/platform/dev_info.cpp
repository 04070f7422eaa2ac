#include "platform/dev_info.h"

#include "foundation/storage/wide_file.h"
#include "platform/memory_info.h"

cDevFilesContainer::cDevFilesContainer() : m_list(GetFileAttrCont()) {}

cDevFilesContainer::~cDevFilesContainer() { delete m_list; }

int cDevFilesContainer::scan(const vxchar* folder, const vxchar* mask) {
  return m_list != nullptr ? m_list->GetCount(folder, mask) : 0;
}

int cDevFilesContainer::fillOne(const vxchar* path) {
  return m_list != nullptr ? m_list->GetOne(path) : 0;
}

int cDevFilesContainer::isFile(int index) {
  return m_list != nullptr && index >= 0 ? m_list->IsFile(static_cast<unsigned>(index)) : 0;
}

// The listing that GetFileAttrCont makes is the one with readable entries.
const VxFileAttr* cDevFilesContainer::entry(int index) const {
  const auto* list = dynamic_cast<const VxFileAttrContAndroid*>(m_list);
  if (list == nullptr || index < 0 || static_cast<size_t>(index) >= list->m_list.size()) return nullptr;
  return &list->m_list[static_cast<size_t>(index)];
}

double cDevFilesContainer::getDateOfModification(int index) {
  const VxFileAttr* e = entry(index);
  return e != nullptr ? e->modified : 0;
}

const vxchar* cDevFilesContainer::getFileName(int index) {
  const VxFileAttr* e = entry(index);
  return e != nullptr ? e->name : nullptr;
}

int cDevFilesContainer::DeleteFile(const vxchar* path) { return VXDeleteFile(path); }

int cDevInfo::GetAvailableMemory(unsigned int* total, unsigned int* used) {
  ::GetAvailableMemory(total, used);
  return 1;
}
