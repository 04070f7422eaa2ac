// Start-up of the map catalog: open the stored atlas, test it against the
// folders, rebuild it when either fails.
#include "mapdata/document/map_document.h"

#include <sys/stat.h>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/wide_file.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/document/map_key_store.h"

namespace {
// Both the folder test and the rebuild use this one pattern, so they look at the same set of
// files.
const vxchar kPattern[] = u"*.vxmap";
}

VxDocument::~VxDocument() {
  delete m_keys;
  delete m_catalog;
}

// The old catalog goes first, so a call without a work space leaves the document with none. A
// result of 0 can also mean that memory ran out or that a built-in key could not be stored.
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
  if (!made || !makeKeyStore()) return 0;
  // The key store has to be full by now: the catalog is handed this document, whose GetEncrKey
  // answers from that store.
  m_catalog->Initialize(this);
  int n = int(m_catalog->OpenAtlas());
  // A stored atlas that opened with some maps must still pass the folder test; 0 and -1 go
  // straight to the rebuild.
  if (n == 0 || n == -1 || !TestMapAtlas()) {
    n = CreateMapAtlas();
    if (rebuilt) *rebuilt = 1;
  }
  traceNoMap();
  return n;
}

// The store is made anew and fed the built-in table in table order.
bool VxDocument::makeKeyStore() {
  delete m_keys;
  // Cleared before the allocation, so that a failure leaves null and the destructor does not
  // delete the old store twice.
  m_keys = nullptr;
  if (!VxFailOnNoMemory("make the map-key store", [&] {
        m_keys = new VxMapKeyStore();
        return 1;
      }))
    return false;
  size_t n = 0;
  const VX_MAP_KEY_ENTRY* table = VxBuiltInMapKeys(&n);
  for (size_t i = 0; i < n; ++i) {
    if (!m_keys->Add(table[i].uniqueId, table[i].key)) return false;
  }
  return true;
}

int VxDocument::GetEncrKey(uint32_t uniqueId, const vxchar* issueDate) {
  return m_keys ? m_keys->Find(uniqueId, issueDate) : -1;
}

int VxDocument::SaveState() { return m_catalog ? m_catalog->StoreAtlas() : 0; }

bool VxDocument::SameFolders() const {
  // Equal text spares the file system calls. Otherwise device and inode numbers decide, so a link
  // to the same directory counts as the same folder. A path that cannot be converted or queried
  // makes them two folders.
  if (m_readFolder == m_writeFolder) return true;
  char read[4096], write[4096];
  struct stat a, b;
  return VxPathToSystem(GetReadFolder(), read, sizeof read) && VxPathToSystem(GetWriteFolder(), write, sizeof write) &&
         stat(read, &a) == 0 && stat(write, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void VxDocument::traceNoMap() const {
  // One map without the corrupted flag ends the check in silence; an empty atlas runs through to
  // the message.
  for (uint32_t i = 0; i < m_catalog->GetMapsNumber(); ++i)
    if (!(m_catalog->GetRecord(i)->flags & VX_MAP_CORRUPTED)) return;
  // Works on copies: "/maps/" and "/maps" compare equal, while the size test keeps a lone "/".
  VXString read(m_readFolder), write(m_writeFolder);
  for (VXString* f : {&read, &write})
    if (f->size() > 1 && f->back() == u'/') f->pop_back();
  if (read == write || SameFolders())
    trace(u"No map in '%s': the view has nothing to draw.", GetReadFolder());
  else
    trace(u"No map in '%s' nor in '%s': the view has nothing to draw.", GetReadFolder(), GetWriteFolder());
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
  // With one directory under both names a second pass would go over the same files again.
  if (!SameFolders()) m_catalog->AddFromFolder(GetWriteFolder(), kPattern, 1);
  const int n = m_catalog->CompleteAtlas(1);
  m_catalog->CatalogChanged();
  return n;
}
