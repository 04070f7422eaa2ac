// Start-up of the map catalog: open the stored atlas, test it against the
// folders, rebuild it when either fails.
#include "mapdata/document/map_document.h"

#include "foundation/memory/memory_boundary.h"
#include "foundation/text/string_proc.h"
#include "mapdata/catalog/map_catalog.h"

namespace {
const vxchar kPattern[] = u"*.vxmap";
}

VxDocument::~VxDocument() { delete m_catalog; }

int VxDocument::Initialize(VxWorkSpace* ws, const vxchar* readFolder, const vxchar* writeFolder, int* rebuilt) {
  delete m_catalog;
  m_catalog = nullptr;
  if (rebuilt) *rebuilt = 0;
  if (!ws) return -1;
  m_workSpace = ws;
  const int made = VxFailOnNoMemory("start the map catalog", [&] {
    m_readFolder = readFolder ? readFolder : u"";
    m_writeFolder = writeFolder ? writeFolder : u"";
    m_catalog = new VxMapCatalog(ws);
    return 1;
  });
  if (!made) return 0;
  m_catalog->Initialize(this);
  int n = int(m_catalog->OpenAtlas());
  if (n == 0 || n == -1 || !TestMapAtlas()) {
    n = CreateMapAtlas();
    if (rebuilt) *rebuilt = 1;
  }
  return n;
}

int VxDocument::GetEncrKey(uint32_t, const vxchar*) { return -1; }

int VxDocument::SaveState() { return m_catalog ? m_catalog->StoreAtlas() : 0; }

bool VxDocument::SameFolders() const {
  return cStrProc::StringCompareW(m_readFolder.c_str(), m_writeFolder.c_str(), 0, static_cast<unsigned*>(nullptr)) == 0;
}

int VxDocument::TestMapAtlas() {
  if (!m_catalog) return 0;
  m_catalog->StartTest();
  const int ok = SameFolders() ? m_catalog->TestByFolder(GetReadFolder(), kPattern)
                               : m_catalog->TestByFolders(GetReadFolder(), GetWriteFolder(), kPattern);
  return ok ? m_catalog->GetTestResult() : 0;
}

int VxDocument::CreateMapAtlas() {
  if (!m_catalog) return 0;
  m_catalog->CloseAtlas();
  m_catalog->AddFromFolder(GetReadFolder(), kPattern, 1);
  if (!SameFolders()) m_catalog->AddFromFolder(GetWriteFolder(), kPattern, 1);
  const int n = m_catalog->CompleteAtlas(1);
  m_catalog->CatalogChanged();
  return n;
}
