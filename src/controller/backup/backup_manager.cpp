// The backup manager: the blocks of the three kinds, the exchange's waiting
// and retries, and the restores.
#include "controller/backup/backup_manager.h"

#include <memory>

#include "controller/main_command.h"
#include "datafiles/file_streams.h"
#include "datafiles/memory_stream.h"
#include "foundation/containers/record_array.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/bin_stream.h"
#include "foundation/storage/bin_stream_containers.h"
#include "foundation/storage/settings_list.h"
#include "foundation/storage/wide_file.h"
#include "foundation/text/wide_runtime.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/quick_menu.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapview/workspace/work_space.h"
#include "platform/folders.h"
#include "search/search_index.h"

namespace {

const vxchar kBookmark[] = u"Bookmark";
const vxchar kSetting[] = u"Setting";
const vxchar kQMenu[] = u"QMenu";
constexpr unsigned kFavourites = 74;
constexpr unsigned kWaitSeconds = 60;

bool Is(const vxchar* name, const vxchar* kind) { return name && vxwcscmp(name, kind) == 0; }

// Shown through the language manager, as every text of the program; the
// key itself when memory ran out for the text.
int Tell(const vxchar* key, unsigned flags = 0) {
  vxchar text[256];
  const int got = VxFailOnNoMemory("find a text to show", [&] {
    GetLangManager()->GetString(text, 256, key);
    return 1;
  });
  return GetCommandProcessor()->Say(got ? text : key, flags);
}

void EndWait(const vxchar* key) {
  GetCommandProcessor()->SetWaitFlag(false);
  Tell(key);
}

const vxchar kSent[] = u"@say_data_send_succes";
const vxchar kGot[] = u"@say_data_get_succes";
const vxchar kSendFailed[] = u"@say_data_send_error";
const vxchar kGetFailed[] = u"@say_data_get_error";

CMainCommand* Controller() { return dynamic_cast<CMainCommand*>(GetCommandProcessor()); }

VxMapCatalog* Catalog() {
  CMainCommand* c = Controller();
  return c ? c->MapCatalog() : nullptr;
}

VxResources* Resources() {
  CMainCommand* c = Controller();
  return c ? c->Resources() : nullptr;
}

VxSearch* Favourites() {
  VxMapCatalog* catalog = Catalog();
  return catalog ? catalog->GetSearchPtr(VX_MAP_PROPERTY(kFavourites), 0xFFFFFFFF) : nullptr;
}

// The login and the password are the user's secret on this device: they
// are neither sent nor taken from a received block.
void KeepSecretsHere(VXSetingsList& list) {
  for (unsigned i = 0; i < list.Size(); ++i) {
    VXSetting& item = list[i];
    if (item.key == VXString(u"subset_password") || item.key == VXString(u"subset_login")) item.stored = false;
  }
}

// The list holds the current values; only what the block changes is
// applied.
void Unmark(VXSetingsList& list) {
  for (unsigned i = 0; i < list.Size(); ++i) {
    list[i].changed = false;
    Unmark(list[i].children);
  }
}

// An index's text form in memory.
bool TextOf(VxSearch& index, VxResources* resources, vx_vector<unsigned char>& out) {
  cMemStruct bytes(1, 4096);
  VxStreamMemory stream(&bytes);
  if (!index.StoreToTextFile(&stream, resources)) return false;
  unsigned count = 0;
  const unsigned char* data = bytes.getAll(&count);
  out.assign(data, data + count);
  return true;
}

// Bytes as a stream an index reads; the stream keeps its own copy.
class BlockStream {
 public:
  BlockStream(const void* data, unsigned size) : m_bytes(1, 4096), m_stream(&m_bytes) {
    m_ok = size == 0 || m_stream.Write(data, size) != 0;
    m_stream.Rewind();
  }
  VxStream* Get() { return m_ok ? &m_stream : nullptr; }

 private:
  cMemStruct m_bytes;
  VxStreamMemory m_stream;
  bool m_ok = false;
};

// The block in the text form, else in the older bookmark format.
bool ReadFavourites(VxSearch& into, const void* data, unsigned size, VxResources* resources) {
  BlockStream text(data, size);
  if (text.Get() && into.LoadFromText(text.Get(), VX_MAP_PROPERTY(kFavourites), resources)) return true;
  into.Close();
  BlockStream old(data, size);
  return old.Get() && into.Create(VX_MAP_PROPERTY(kFavourites), 1, 1) && into.LoadBookmarks(old.Get(), resources) == 1;
}

// The lines after the first that hold anything; -1 when the last line is
// not ended (a block cut off in a line).
long BodyLines(const unsigned char* data, size_t size) {
  if (!size || data[size - 1] != '\n') return -1;
  long lines = 0;
  bool header = true, filled = false;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      lines += !header && filled;
      header = filled = false;
    } else if (data[i] != '\r') {
      filled = true;
    }
  }
  return lines;
}

// The text and the older format both skip a line they cannot read; a block
// from the server must give every place it holds, or it is not the one sent.
bool EveryPlaceRead(const void* data, unsigned size, const vx_vector<unsigned char>& read) {
  const long sent = BodyLines(static_cast<const unsigned char*>(data), size);
  return sent >= 0 && sent == BodyLines(read.data(), read.size());
}

// The live index made to hold exactly the text's places.
bool Replace(VxSearch& live, const vx_vector<unsigned char>& text, VxResources* resources) {
  live.Close();
  if (text.empty()) return live.Create(VX_MAP_PROPERTY(kFavourites), 1, 1) != 0;
  BlockStream stream(text.data(), unsigned(text.size()));
  return stream.Get() && live.LoadFromText(stream.Get(), VX_MAP_PROPERTY(kFavourites), resources);
}

// The places the favourites end with: the block's alone, or joined to the
// ones there are.
bool MergedText(const vx_vector<unsigned char>& old, const vx_vector<unsigned char>& received, bool replace,
                VxResources* resources, vx_vector<unsigned char>& out) {
  if (replace || old.empty()) {
    out = received;
    return true;
  }
  std::unique_ptr<VxSearch> joined(VxNewSearch());
  BlockStream first(old.data(), unsigned(old.size()));
  BlockStream second(received.data(), unsigned(received.size()));
  return joined && first.Get() && second.Get() &&
         joined->LoadFromText(first.Get(), VX_MAP_PROPERTY(kFavourites), resources) &&
         joined->LoadFromText(second.Get(), VX_MAP_PROPERTY(kFavourites), resources) &&
         TextOf(*joined, resources, out);
}

bool SaveFavourites(VxSearch& live, VxResources* resources) {
  VxMapCatalog* catalog = Catalog();
  vxchar path[VX_PATH_UNITS];
  if (!catalog || !catalog->FormPathByMapProp(1, VX_MAP_PROPERTY(kFavourites), path)) return false;
  VxStreamBinFile file;
  return file.SetSourceName(path, false) && live.StoreToTextFile(&file, resources);
}

// Settings pairs read whole before any is applied.
struct Pair {
  VXString key, value;
};

bool ReadPairs(const void* data, unsigned size, vx_vector<Pair>& out) {
  VxIo::CBinStreamReadMemBuf stream(data, size);
  unsigned at = 0;
  while (stream.IsValid() && stream.GetCurPos(at) && at < size) {
    Pair pair;
    VxIo::FromBinStream<VXString>(stream, pair.key);
    VxIo::FromBinStream<VXString>(stream, pair.value);
    if (!stream.IsValid()) return false;
    out.push_back(pair);
  }
  return stream.IsValid() && at == size && !out.empty();
}

}  // namespace

// ---- the exchange ----

void VXBackupManagerImpl::Wait(const vxchar* failure) {
  CVxCommand& c = *GetCommandProcessor();
  vxchar text[256];
  const int got = VxFailOnNoMemory("find a text to show", [&] {
    GetLangManager()->GetString(text, 256, u"@jam_info_state_busy");
    return 1;
  });
  c.SetWaitFlag(true);
  c.Say(got ? text : u"@jam_info_state_busy", kWaitSeconds, u"@background", nullptr, nullptr, nullptr);
  if (c.GetWaitFlag()) EndWait(failure);
}

void VXBackupManagerImpl::LoadData(const vxchar* name) {
  VXPagingClient* pager = GetPager();
  m_loadRetries = 0;
  if (pager && pager->GetBinaryData(name))
    Wait(kGetFailed);
  else
    Tell(kGetFailed);
}

void VXBackupManagerImpl::SaveData(const vxchar* name, const void* data, unsigned size) {
  VXPagingClient* pager = GetPager();
  m_saveRetries = 0;
  if (pager && pager->SetBinaryData(name, data, size))
    Wait(kSendFailed);
  else
    Tell(kSendFailed);
}

void VXBackupManagerImpl::SaveData(const vxchar* name, const vxchar* path) {
  vx_vector<unsigned char> bytes;
  const int read = VxFailOnNoMemory("read the file to back up", [&] { return path && VxReadWholeFile(path, bytes); });
  if (!read || bytes.empty()) return OnSave(name, false);
  SaveData(name, bytes.data(), unsigned(bytes.size()));
}

void VXBackupManagerImpl::SaveData(const vxchar* name) {
  vx_vector<unsigned char> block;
  if (Is(name, kQMenu)) {
    vxchar path[VX_PATH_UNITS];
    SaveQuickMenu();
    return SaveData(name, AddDocumentsFolder(path, u"QM.dat"));
  }
  const bool bookmark = Is(name, kBookmark);
  if (!bookmark && !Is(name, kSetting)) return;
  if (!(bookmark ? BookmarkBlock(block) : SettingBlock(block))) return OnSave(name, false);
  SaveData(name, block.data(), unsigned(block.size()));
}

// The failure of a file that could not be sent is said: the user asked for
// the upload and would otherwise see nothing.
void VXBackupManagerImpl::OnSave(const vxchar* name, bool ok) {
  if (ok) return;
  (void)name;
  trace("backup: a block to send could not be made");
  Tell(kSendFailed);
}

void VXBackupManagerImpl::OnLoad(const vxchar* name, bool ok, const void* data, unsigned size) {
  if (ok && data && size) return ProcessData(name, data, size);
  GetCommandProcessor()->SetWaitFlag(false);
}

void VXBackupManagerImpl::OnSystemSave(const vxchar* name, bool ok, const void* data, unsigned size) {
  VXPagingClient* pager = GetPager();
  if (ok) {
    m_saveRetries = 0;
    return EndWait(kSent);
  }
  if (pager && m_saveRetries < kMaxRetries && pager->SetBinaryData(name, data, size)) {
    ++m_saveRetries;
    return;
  }
  m_saveRetries = 0;
  EndWait(kSendFailed);
}

void VXBackupManagerImpl::OnSystemLoad(const vxchar* name, bool ok, const void* data, unsigned size) {
  VXPagingClient* pager = GetPager();
  if (ok) {
    m_loadRetries = 0;
    return ProcessData(name, data, size);
  }
  if (pager && m_loadRetries < kMaxRetries && pager->GetBinaryData(name)) {
    ++m_loadRetries;
    return;
  }
  m_loadRetries = 0;
  EndWait(kGetFailed);
}

// ---- the blocks ----

bool VXBackupManagerImpl::BookmarkBlock(vx_vector<unsigned char>& out) {
  VxSearch* favourites = Favourites();
  return favourites && VxFailOnNoMemory("write the favourites to send", [&] {
           return TextOf(*favourites, Resources(), out) ? 1 : 0;
         });
}

bool VXBackupManagerImpl::SettingBlock(vx_vector<unsigned char>& out) {
  return VxFailOnNoMemory("write the settings to send", [&] {
    VXSetingsList list;
    VxIo::CBinStreamUCharVec stream;
    if (!GetCommandProcessor()->InitVXSettings(list, false)) return 0;
    KeepSecretsHere(list);
    if (!list.SaveToStream(stream)) return 0;
    out = stream.GetVector();
    return 1;
  }) != 0;
}

// ---- the restores ----

void VXBackupManagerImpl::ProcessData(const vxchar* name, const void* data, unsigned size) {
  GetCommandProcessor()->SetWaitFlag(false);
  bool (*restore)(const void*, unsigned) = Is(name, kBookmark) ? &RestoreBookmarks
                                           : Is(name, kSetting) ? &RestoreSettings
                                           : Is(name, kQMenu)   ? &RestoreQuickMenu
                                                                : nullptr;
  if (!restore) return;
  const bool ok = VxFailOnNoMemory("apply a received block", [&] { return restore(data, size) ? 1 : 0; }) != 0;
  if (!ok) trace("backup: a received block was not applied");
  Tell(ok ? kGot : kGetFailed);
}

// The block is read into an index of its own first: only a block that
// reads replaces or joins the favourites, and the file follows them; a
// file that cannot be written puts the places back as they were.
bool VXBackupManagerImpl::RestoreBookmarks(const void* data, unsigned size) {
  VxSearch* live = Favourites();
  VxResources* resources = Resources();
  if (!live || !data || !size) return false;
  vx_vector<unsigned char> old, received, merged;
  const int read = VxFailOnNoMemory("read the received favourites", [&] {
    std::unique_ptr<VxSearch> block(VxNewSearch());
    if (!block || !ReadFavourites(*block, data, size, resources) || !TextOf(*block, resources, received) ||
        !EveryPlaceRead(data, size, received))
      return 0;
    // An index that was never loaded writes no text, and holds nothing to
    // keep; one that holds places and cannot write them stops the restore.
    if (TextOf(*live, resources, old)) return 1;
    old.clear();
    return live->NameRecords().empty() ? 1 : 0;
  });
  if (!read) return false;
  const bool replace = Tell(u"@ask_delete_favorites", 4) == 6;
  const int done = VxFailOnNoMemory("restore the favourites", [&] {
    return MergedText(old, received, replace, resources, merged) && Replace(*live, merged, resources) &&
           SaveFavourites(*live, resources);
  });
  if (done) return true;
  VxFailOnNoMemory("put the favourites back", [&] { return Replace(*live, old, resources) ? 1 : 0; });
  return false;
}

bool VXBackupManagerImpl::RestoreSettings(const void* data, unsigned size) {
  CVxCommand& c = *GetCommandProcessor();
  VXSetingsList list;
  const int read = VxFailOnNoMemory("read the received settings", [&] {
    vx_vector<Pair> pairs;
    if (!data || !ReadPairs(data, size, pairs) || !c.InitVXSettings(list, false)) return 0;
    KeepSecretsHere(list);
    Unmark(list);
    for (const Pair& pair : pairs) list.LoadFromStrings(pair.key.c_str(), pair.value.c_str());
    return 1;
  });
  return read && c.ProcessVXSettings(list, false);
}

bool VXBackupManagerImpl::RestoreQuickMenu(const void* data, unsigned size) {
  return data && StoreQuickMenuBytes(static_cast<const char*>(data), size);
}

// ---- the controller's entries ----

int CMainCommand::BackupData(const vxchar* name) {
  if (VXBackupManager* backups = m_workSpace ? m_workSpace->GetBackupManager() : nullptr) backups->SaveData(name);
  return 0;
}

int CMainCommand::RestoreData(const vxchar* name) {
  if (VXBackupManager* backups = m_workSpace ? m_workSpace->GetBackupManager() : nullptr) backups->LoadData(name);
  return 0;
}

int CMainCommand::ProcessBinaryData(const vxchar*, const vxchar* name, const void* data, unsigned size) {
  if (VXBackupManager* backups = m_workSpace ? m_workSpace->GetBackupManager() : nullptr)
    backups->OnLoad(name, true, data, size);
  return 1;
}

void VxRegisterBackupManager() {
  VxNeighbourFactories make = VxGetNeighbourFactories();
  make.backups = []() -> VXBackupManager* { return new VXBackupManagerImpl(); };
  VxSetNeighbourFactories(make);
}
