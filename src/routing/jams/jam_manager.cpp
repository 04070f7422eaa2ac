/*
 * Holds one record per map that at least one source asks for, filled first from the cache files
 * and then by the server exchange. QueryJam counts references on the records and loads files; the
 * process manager calls OnStartProcess, which turns the records into chart queries. The replies
 * come back through OnSpJuxiData, which stores and saves them without telling anybody, and the
 * success or failure call that ends the exchange runs Notify to hand the results out. Records are
 * keyed by a map's unique id because catalog indices can change under a running exchange.
 * Listeners may call back into the manager while they are notified, so the code looks records and
 * listeners up again after a callback.
 */
#include "routing/jams/jam_manager.h"

#include <algorithm>
#include <memory>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/time/local_clock.h"
#include "foundation/time/tick_clock.h"
#include "lzf.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/catalog/map_record.h"
#include "mapview/workspace/neighbour_services.h"
#include "online_links/history_sink.h"
#include "platform/folders.h"
#include "platform/server_identity.h"

namespace {
// Marks an empty query slot and a failed FindMap. It differs from kNoMap, which marks a record
// that AddQuery has just created and not yet filled.
constexpr uint32_t kNone = 0xFFFFFFFF;
}  // namespace

// ---- the facade ----

CJamManager::c_inet_info::c_inet_info(EState s, int v) : state(s), tick(VXGetTickCount()), value(v) {}

CJamManager::CJamManager(VxMapCatalog& catalog, VxResources* resources, IAbstractProtocolHistory* history,
                         VXProcessManager* protocols, CSrvProtSourceOfUserData* users)
    : m_impl(new CJamManImpl(catalog, resources, history, protocols, users)) {}
CJamManager::~CJamManager() { delete m_impl; }

void CJamManager::SetJamFolder(const vxchar* folder) { m_impl->SetJamFolder(folder); }
void CJamManager::SetNotifier(unsigned source, CJamManNotifier* notifier) { m_impl->SetNotifier(source, notifier); }
// Passing false for force means that a list equal to the one already held changes nothing and
// requests no exchange.
void CJamManager::QueryJam(unsigned source, unsigned n, const c_query_jam* queries) {
  m_impl->QueryJam(source, n, queries, false);
}
void CJamManager::QueryJam(unsigned source, unsigned n, const unsigned* maps) {
  // The other fields of a query default to 1, so setting the index is enough to want everything.
  // With n = 0 the list is empty, which releases all maps the source held.
  vx_vector<c_query_jam> queries(n);
  for (unsigned i = 0; i < n; ++i) queries[i].map = maps[i];
  m_impl->QueryJam(source, n, queries.data(), false);
}
void CJamManager::KickNotifiers(const unsigned* map) { m_impl->KickNotifiers(map); }
void CJamManager::SetJamUsage(bool on) { m_impl->SetJamUsage(on); }
bool CJamManager::GetJamUsage() const { return m_impl->GetJamUsage(); }
void CJamManager::SetJamDownload(bool on) { m_impl->SetJamDownload(on); }
void CJamManager::ReceiveJamsImmediately() { m_impl->ReceiveJamsImmediately(); }
void CJamManager::SetUseOnlyClosedStreets(bool on) { m_impl->SetUseOnlyClosedStreets(on); }
bool CJamManager::GetUseOnlyClosedStreets() const { return m_impl->GetUseOnlyClosedStreets(); }
bool CJamManager::GetJamInfo(unsigned map, c_map_info& info) { return m_impl->GetJamInfo(map, info); }
CJamManager::c_inet_info CJamManager::GetInetInfo() const { return m_impl->GetInetInfo(); }
bool CJamManager::AreJamsApplied() const { return m_impl->AreJamsApplied(); }
void CJamManager::SetJamUpdaterInetAddr(const CInetAddr* address) { m_impl->SetJamUpdaterInetAddr(address); }
void CJamManager::OnChangeMapCatalog() { m_impl->OnChangeMapCatalog(); }
void CJamManager::SetPlayWave(VxPlayWave* player) { m_impl->SetPlayWave(player); }
void CJamManager::SetConverter(CJamManConverter* converter) { m_impl->Drawer().SetConverter(converter); }
void CJamManager::SetDoTrace(bool on) { m_impl->SetDoTrace(on); }
VxMapCatalog& CJamManager::MapCatalog() { return m_impl->MapCatalog(); }
VxDrawJam* CJamManager::VxDrawer() { return &m_impl->Drawer(); }
void CJamManager::SetDrawMode(int mode) { m_impl->SetDrawMode(mode); }
int CJamManager::GetDrawMode() const { return m_impl->Drawer().GetDrawMode(); }
void CJamManager::SetDrawOneWay(bool on) { m_impl->Drawer().SetDrawOneWay(on); }
bool CJamManager::GetDrawOneWay() const { return m_impl->Drawer().GetDrawOneWay(); }
void CJamManager::SetMapForDraw(unsigned map) { m_impl->Drawer().SetMapIndex(map); }
unsigned CJamManager::GetMapForDraw() const { return m_impl->Drawer().GetMapIndex(); }
void CJamManager::SetRoadClassViewParams(VxRoadClassViewParams* params) {
  m_impl->Drawer().SetRoadClassViewParams(params);
}

// ---- the implementation ----

CJamManImpl::CJamManImpl(VxMapCatalog& catalog, VxResources* resources, IAbstractProtocolHistory* history,
                         VXProcessManager* protocols, CSrvProtSourceOfUserData* users)
    : m_catalog(catalog), m_drawer(catalog, resources), m_history(history), m_protocols(protocols), m_users(users) {
  // Makes sure the documents' jams folder exists; the files go to the
  // folder the owner sets (none until then).
  vxchar jams[VX_PATH_UNITS];
  GetJamsDir(jams);
  if (m_protocols) m_protocols->AddProtocol(1, this, 0.0);
}

CJamManImpl::~CJamManImpl() {
  if (m_protocols) m_protocols->RemoveProcessManager(this);
}

void CJamManImpl::Trace(const char* tag) const {
  if (m_trace) trace("%s", tag);
}

uint32_t CJamManImpl::UniqueIdOf(uint32_t map) const {
  return m_catalog.GetMapCtlgInfo(map).UniqueId();
}

// A map removed from the catalog keeps its slot but is no longer there.
uint32_t CJamManImpl::FindMap(uint32_t uniqueId) const {
  // Counting down makes the highest index win: with the same id in slots 2 and 5, 5 is returned,
  // unless slot 5 is marked removed, which leaves 2.
  for (uint32_t i = m_catalog.GetMapsNumber(); i-- > 0;) {
    const VxMapCtlgInfo info = m_catalog.GetMapCtlgInfo(i);
    if (info.UniqueId() == uniqueId && !(info.GetFlags() & VX_MAP_REMOVED)) return i;
  }
  return kNone;
}

// The pointer leads into m_maps, so it must not be kept across a call that can erase the record,
// such as QueryJam or OnChangeMapCatalog.
const CJamManImpl::c_ch_jam* CJamManImpl::Record(uint32_t uniqueId) const {
  auto it = m_maps.find(uniqueId);
  return it == m_maps.end() ? nullptr : &it->second;
}

void CJamManImpl::SetDrawMode(int mode) {
  if (mode < 0 || mode > 3) {
    trace("MBe");
    mode = std::min(std::max(mode, 0), 3);
  }
  m_drawer.SetDrawMode(mode);
}

// The address is copied and read when the next exchange is created; one already running keeps the
// address it was started with.
void CJamManImpl::SetJamUpdaterInetAddr(const CInetAddr* address) {
  m_hasAddress = address != nullptr;
  m_address = address ? *address : CInetAddr();
}

bool CJamManImpl::AreJamsApplied() const {
  return std::any_of(m_maps.begin(), m_maps.end(), [](const Records::value_type& r) {
    return !r.second.jams.bytes.empty();
  });
}

// ---- the exchange ----

IAbstractProcess* CJamManImpl::OnStartProcess() {
  // With usage or download off no exchange starts and the status stays as it was, but the
  // listeners are still notified. That lets the periodic call report jams that have gone stale in
  // the meantime.
  if (m_usage && m_download) {
    IAbstractProcess* p = DoOnStartProcess();
    m_status = CJamManager::c_inet_info(p ? CJamManager::c_inet_info::kRunning : CJamManager::c_inet_info::kNone, 0);
    return p;
  }
  Notify(nullptr);
  return nullptr;
}

IAbstractProcess* CJamManImpl::DoOnStartProcess() {
  if (m_maps.empty()) {
    Trace("JM:DOSP:c2jm.empty");
    return nullptr;
  }
  vx_vector<CSrvProtJamUpdaterXi::c_chart_query> queries;
  // The key is the catalog index and the uid is the record's identity; OnSpJuxiData compares the
  // two when the answer arrives, since the catalog may have been renumbered by then.
  for (const Records::value_type& r : m_maps) {
    const c_ch_jam& rec = r.second;
    const VxMapCtlgInfo info = m_catalog.GetMapCtlgInfo(rec.map);
    CSrvProtJamUpdaterXi::c_chart_query q;
    q.key = rec.map;
    q.uid = rec.uniqueId;
    q.version = uint16_t(info.Version());
    q.subversion = uint16_t(info.SubVersion());
    q.edges = info.RouterEdgesNumber();
    q.reserved = 0;
    // Bit 1 asks for jams, bit 2 for the update, and bit 4 passes third on. A record with all
    // three set gives 1 + 2 + 4 = 7 while usage is on; without the update it gives 5.
    q.flags = (rec.wantJams && m_usage ? 1u : 0u) | (rec.wantUpdate ? 2u : 0u) | (rec.third ? 4u : 0u);
    // Tells the server which jams are held, so that a delta can be built on them. After DropJams
    // this is 0.
    q.extra1 = rec.jams.revision;
    q.extra2 = rec.update.revision;
    queries.push_back(q);
  }
  if (queries.empty()) {
    Trace("JM:DOSP:sz_cq");
    return nullptr;
  }
  if (!m_users) {
    Trace("JM:DOSP:no.spsoud");
    return nullptr;
  }
  std::unique_ptr<CSrvProtUserData> user(m_users->GetUserData());
  CSrvProtJamUpdaterXi* p = user ? CSrvProtJamUpdaterXi::Create(*this, *user, uint32_t(queries.size()),
                                                                 queries.data(), 0xFFFFFFFF)
                                 : nullptr;
  if (!p) {
    Trace("JM:DOSP:spjuxi.cr");
    return nullptr;
  }
  if (m_hasAddress) p->SetInetAddr(m_address);
  p->SetHistoric(m_history);
  return p;
}

// Bytes and revision must go together. A revision left behind would be reported as held, and a
// delta built on it would find no bytes to apply to.
void CJamManImpl::DropJams(c_ch_jam& record) {
  record.jams.bytes.clear();
  record.jams.revision = 0;
}

void CJamManImpl::OnSpJuxiData(uint32_t map, uint32_t uniqueId, double dateTime, uint32_t revision,
                               uint32_t baseRevision, EJuxiDataType::EType type, uint32_t kind, unsigned char extra,
                               uint32_t rawSize, uint32_t size, void* data) {
  // A map index outside the catalog names no map: its unique id reads 0.
  if (map >= m_catalog.GetMapsNumber() || UniqueIdOf(map) != uniqueId) {
    // Without a catalog change a mismatch cannot come from renumbering, so the block is dropped.
    // After a change the unique id, not the index, decides which map the block belongs to.
    if (!m_catalogChanged) return;
    map = FindMap(uniqueId);
    if (map == kNone) return;
  }
  // The last source may have released the map while the exchange ran; there is then no record to
  // fill, and the block is not saved either.
  auto it = m_maps.find(uniqueId);
  if (it == m_maps.end()) return;
  c_ch_jam& rec = it->second;
  rec.extra = extra;
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  if (type == EJuxiDataType::kUpdate) {
    if (kind != 0) {
      trace("VIn");
      return;
    }
    VxFailOnNoMemory("keep a route-index update", [&] {
      rec.update.bytes.assign(bytes, bytes + size);
      return 1;
    });
    rec.update.dateTime = dateTime;
    rec.update.revision = revision;
    rec.update.stale = false;
    rec.fresh = true;
    // Saved at once, because the next notification moves the bytes out of the record. The revision
    // stays behind, so the following exchange still reports this update as held.
    save_upd_into_file(map, rec.update.bytes);
    return;
  }
  if (type != EJuxiDataType::kJams) return;
  if (kind > 1) {
    trace("VIn");
    return;
  }
  OnJams(rec, map, dateTime, revision, baseRevision, kind, rawSize, size, bytes);
}

// Works out the new bytes in out and leaves held untouched, so the caller can still keep the old
// jams when the block is ignored. The checks that need no unpacking come first.
CJamManImpl::EJamBlock CJamManImpl::merge_jam_block(const c_file_info& held, uint32_t revision, uint32_t base,
                                                      uint32_t rawSize, uint32_t size, const unsigned char* data,
                                                      vx_vector<unsigned char>& out) {
  // A packed block must unpack to the held length unless its revision equals its base, and this
  // applies to a block with base 0 too. With 1000 bytes held, one of 1200 is refused and OnJams
  // drops the held jams; a full block of 1200 in the next exchange then meets an empty record and
  // passes this check.
  if (!held.bytes.empty() && rawSize != 0 && revision != base && rawSize != held.bytes.size()) return kJamRefused;
  // More than LZF can make of the payload is refused before room is taken.
  if (rawSize != 0 && rawSize > VxLzfMostUnpacked(size)) return kJamRefused;
  // Revision 12 on base 11 is a delta; revision 12 with base 0 or base 12 is a full block that
  // needs nothing held.
  const bool delta = base != 0 && base != revision;
  if (delta && held.revision != base) return kJamIgnored;  // another base: the held jams stay
  if (rawSize != 0) {
    out.resize(rawSize);
    // lzf_decompress returns the number of bytes written, or 0 on bad input or too little room. As
    // rawSize is not 0 here, one comparison catches both a damaged block and one that unpacks
    // short.
    if (lzf_decompress(data, size, out.data(), rawSize) != rawSize) return kJamRefused;
  } else {
    // A raw size of 0 means the payload is stored unpacked. A full block of size 0 is therefore
    // taken and leaves the record without jams.
    out.assign(data, data + size);
  }
  // Every delta, packed or stored, holds the differences from its base byte
  // for byte; one of another length cannot apply.
  if (delta) {
    if (out.size() != held.bytes.size()) return kJamRefused;
    // XOR turns the differences into the new bytes: a held 0x32 with a difference of 0x05 gives
    // 0x37, and a difference of 0 keeps the held byte.
    for (size_t i = out.size(); i-- > 0;) out[i] ^= held.bytes[i];
  }
  return kJamTaken;
}

void CJamManImpl::OnJams(c_ch_jam& rec, uint32_t map, double dateTime, uint32_t revision, uint32_t baseRevision,
                         uint32_t kind, uint32_t rawSize, uint32_t size, const unsigned char* data) {
  vx_vector<unsigned char> taken;
  const int result = VxFailOnNoMemory("take a jam block", [&] {
    // The enumeration starts at 0 for taken, so adding 1 gives 1, 2 and 3 and leaves 0 standing
    // for none of the three. Below, ignored keeps the held jams, and any result other than taken
    // or ignored drops them.
    return int(merge_jam_block(rec.jams, revision, baseRevision, rawSize, size, data, taken)) + 1;
  });
  if (result == int(kJamIgnored) + 1) return;
  if (result != int(kJamTaken) + 1) {
    DropJams(rec);
    return;
  }
  rec.jams.bytes.swap(taken);
  rec.jams.stale = false;
  rec.fresh = true;
  rec.jams.dateTime = dateTime;
  // This becomes the base that the next delta must name, so it may change only together with the
  // bytes.
  rec.jams.revision = revision;
  rec.jams.kind = kind;
  vx_vector<unsigned char> work;
  // The result is not needed: when the write fails, the record still serves the listeners from
  // memory and the older file stays.
  save_jam_into_file(map, work, rec.jams, rec.extra);
}

// The blocks of an exchange were stored silently, so this single round hands them all out
// together.
void CJamManImpl::OnSpJuxiSuccess() {
  // The next exchange takes its keys from records that OnChangeMapCatalog has already renumbered,
  // so the search by unique id is no longer needed.
  m_catalogChanged = false;
  m_status = CJamManager::c_inet_info(CJamManager::c_inet_info::kSucceeded, 0);
  Notify(nullptr);
}

void CJamManImpl::OnSpJuxiFailure(int code) {
  m_catalogChanged = false;
  m_status = CJamManager::c_inet_info(CJamManager::c_inet_info::kFailed, code);
  // The delay limits the sound alone; status and notification follow every failure. The held jams
  // are kept and handed out again, with their age checked anew.
  if (m_errorDelay.IsTimeOver()) {
    m_errorDelay.SetStartTick();
    if (m_player) m_player->PlayWave(u"errorupdate", false);
  }
  Notify(nullptr);
}

// ---- sources and their queries ----

void CJamManImpl::SetNotifier(unsigned source, CJamManNotifier* notifier) {
  VxFailOnNoMemory("set a jam listener", [&] {
    // A null listener leaves the entry and its queries in place: the maps keep their references
    // and are still exchanged, while Notify passes over the source.
    m_sources[source].notifier = notifier;
    return 1;
  });
}

void CJamManImpl::AddQuery(const CJamManager::c_query_jam& q, bool& loaded) {
  if (q.map >= m_catalog.GetMapsNumber()) {
    trace("VIn");
    return;
  }
  const uint32_t uid = UniqueIdOf(q.map);
  c_ch_jam& rec = m_maps[uid];
  // A record just created still has kNoMap and so counts as different. Wanted jams that are
  // missing make the file be tried again, but an empty update does not, since notifications empty
  // it in normal use.
  const bool same = rec.map != kNoMap && rec.wantJams == q.wantJams && !(rec.wantJams && rec.jams.bytes.empty()) &&
                    rec.wantUpdate == q.wantUpdate;
  if (!same) {
    rec.map = q.map;
    rec.wantJams = q.wantJams;
    rec.wantUpdate = q.wantUpdate;
    rec.third = q.third;
    rec.uniqueId = uid;
    if (q.wantJams) {
      // The load also returns true when there is no path and nothing was read. The listeners are
      // then notified all the same and told to clear, as the record has no bytes.
      if (load_jam_from_file(q.map, true, rec.jams, rec.extra)) rec.fresh = loaded = true;
    } else {
      DropJams(rec);
    }
    if (q.wantUpdate) {
      if (load_upd_from_file(q.map, rec.update)) rec.fresh = loaded = true;
    } else {
      rec.update.bytes.clear();
      rec.update.revision = 0;
    }
  }
  // Counted for an unchanged record too, because ReleaseQuery takes one reference back for each
  // entry of a replaced list.
  ++rec.references;
}

void CJamManImpl::ReleaseQuery(const CJamManager::c_query_jam& q) {
  if (q.map >= m_catalog.GetMapsNumber()) return;
  auto it = m_maps.find(UniqueIdOf(q.map));
  if (it == m_maps.end() || it->second.map != q.map) return;
  // The test keeps the unsigned count from wrapping below 0, which would hold the record for good.
  if (it->second.references > 0) --it->second.references;
  if (it->second.references == 0) m_maps.erase(it);
}

void CJamManImpl::QueryJam(unsigned source, unsigned n, const CJamManager::c_query_jam* queries, bool force) {
  VxFailOnNoMemory("query jams", [&] {
    c_ch_info& entry = m_sources[source];
    vx_vector<CJamManager::c_query_jam> wanted(queries, queries + n);
    if (!force && wanted == entry.queries) return 1;
    vx_vector<CJamManager::c_query_jam> old;
    old.swap(entry.queries);
    entry.queries = wanted;
    bool loaded = false;
    // The new list is added before the old one is released. A map in both goes from 1 reference to
    // 2 and back to 1 and keeps its jams; in the other order it would reach 0, be erased and have
    // to be loaded again.
    for (size_t i = wanted.size(); i-- > 0;)
      if (wanted[i].map != kNone) AddQuery(wanted[i], loaded);
    for (size_t i = old.size(); i-- > 0;)
      if (old[i].map != kNone) ReleaseQuery(old[i]);
    // Files just read are handed out now; anything else waits for the end of the exchange
    // requested next.
    if (loaded) Notify(nullptr);
    RequestImmediately();
    return 1;
  });
}

void CJamManImpl::SetJamUsage(bool on) {
  m_usage = on;
  if (!on) {
    m_status = CJamManager::c_inet_info(CJamManager::c_inet_info::kNone, 0);
    for (Records::value_type& r : m_maps) DropJams(r.second);
  }
  // Each source asks again, which reloads the files of jams now wanted.
  vx_vector<unsigned> sources;
  // The source numbers are copied first because QueryJam can notify listeners, and those may
  // change m_sources while this loop runs. For the same reason each source is looked up again
  // below.
  for (const auto& s : m_sources) sources.push_back(s.first);
  for (unsigned s : sources) {
    auto it = m_sources.find(s);
    if (it == m_sources.end()) continue;
    // A copy is needed, as QueryJam swaps the list out of the entry it is given from. It is the
    // same list, so without force the call would return at once.
    const vx_vector<CJamManager::c_query_jam> queries = it->second.queries;
    QueryJam(s, unsigned(queries.size()), queries.data(), true);
  }
  Notify(nullptr);
  RequestImmediately();
}

void CJamManImpl::OnChangeMapCatalog() {
  // Lets blocks of an exchange that is still running find their map by unique id, as they carry
  // indices of the former catalog.
  m_catalogChanged = true;
  for (auto it = m_maps.begin(); it != m_maps.end();) {
    const uint32_t map = FindMap(it->first);
    if (map == kNone) {
      it = m_maps.erase(it);
    } else {
      it->second.map = map;
      ++it;
    }
  }
  // The stored queries name indices of the former catalog. Each source has to set its listener and
  // its maps again, and until then Notify has nobody to call.
  m_sources.clear();
}

bool CJamManImpl::GetJamInfo(unsigned map, CJamManager::c_map_info& info) {
  info = CJamManager::c_map_info();
  // A record answers even when nothing has been loaded or received for it yet; the dates then read
  // 0.
  if (const c_ch_jam* rec = Record(UniqueIdOf(map))) {
    info.jamDateTime = rec->jams.dateTime;
    info.updateDateTime = rec->update.dateTime;
    return true;
  }
  // Only the dates are wanted: the files' heads hold them.
  return load_jam_date(map, info.jamDateTime) || load_upd_date(map, info.updateDateTime);
}

// ---- notifying the listeners ----

void CJamManImpl::KickNotifiers(const unsigned* map) { Notify(map); }

void CJamManImpl::MarkStale(c_ch_jam& rec) const {
  // The span is 1/24 day: jams dated 45000.5 turn stale at about 45000.5417. The mark is not taken
  // back here; OnJams clears it when it takes a new block.
  if (!rec.jams.stale && GetCurrentDoubleTimeUtc() >= rec.jams.dateTime + kStaleAfter) rec.jams.stale = true;
}

void CJamManImpl::NotifyMap(CJamManNotifier& listener, unsigned map, bool usage, Updates& handed) {
  const uint32_t uid = UniqueIdOf(map);
  auto it = m_maps.find(uid);
  if (it == m_maps.end()) return;
  // An update goes to every listener of the map in this round, then it is gone.
  if (!it->second.update.bytes.empty()) {
    // Moving the bytes into handed empties the record, so a later round does not deliver the
    // update again, while the listeners still to come in this round find it there.
    vx_vector<unsigned char>& slot = handed[uid];
    slot.clear();
    slot.swap(it->second.update.bytes);
  }
  // Also finds an update that was moved out for an earlier listener of the same round.
  auto update = handed.find(uid);
  if (update != handed.end()) {
    listener.JmnRefreshUpdate(map, uint32_t(update->second.size()), update->second.data());
    // The listener may have changed the records, or gone.
    it = m_maps.find(uid);
    if (it == m_maps.end() || !IsListening(&listener)) return;
  }
  c_ch_jam& now = it->second;
  // JmnRefreshJams is reached only with bytes held and usage on; the other ways on from here end
  // in JmnClearJams. With usage on, jams that are not fresh are sent again, so a listener learns
  // when they have become stale.
  if (now.jams.bytes.empty() || (!now.fresh && !usage)) {
    listener.JmnClearJams(map);
    return;
  }
  MarkStale(now);
  if (usage)
    listener.JmnRefreshJams(map, uint32_t(now.jams.bytes.size()), now.jams.bytes.data(), now.jams.kind, now.extra,
                            now.jams.dateTime, now.jams.stale);
  else
    listener.JmnClearJams(map);
}

// Compares the pointer without following it, so it can be asked about a listener that has been
// destroyed.
bool CJamManImpl::IsListening(const CJamManNotifier* listener) const {
  return std::any_of(m_sources.begin(), m_sources.end(),
                     [&](const auto& s) { return s.second.notifier == listener; });
}

void CJamManImpl::Notify(const unsigned* only) {
  VxFailOnNoMemory("notify the jam listeners", [&] {
    // Each listener once, with every map its sources name, in the order of
    // the sources.
    vx_vector<std::pair<CJamManNotifier*, vx_set<unsigned>>> listeners;
    // The round works on its own list, so callbacks that change m_sources do not disturb the loops
    // below. The set makes a map named by two sources of one listener arrive once.
    for (const auto& s : m_sources) {
      if (!s.second.notifier) continue;
      auto at = std::find_if(listeners.begin(), listeners.end(),
                             [&](const auto& l) { return l.first == s.second.notifier; });
      if (at == listeners.end()) at = listeners.insert(listeners.end(), {s.second.notifier, {}});
      for (const CJamManager::c_query_jam& q : s.second.queries) at->second.insert(q.map);
    }
    // A listener dropped while the round runs (by itself or another, which
    // may then destroy it) hears nothing more of it.
    Updates handed;
    for (auto& l : listeners) {
      unsigned handled = 0;
      for (unsigned map : l.second) {
        if (map == kNone || (only && map != *only)) continue;
        // Tested again for each map, since the callback for the previous one may have released
        // records or removed this listener.
        if (m_maps.find(UniqueIdOf(map)) == m_maps.end() || !IsListening(l.first)) continue;
        NotifyMap(*l.first, map, m_usage, handed);
        ++handled;
      }
      if (!only && handled > 0 && IsListening(l.first)) l.first->JmnAllMapsProceeded();
    }
    // Cleared after the whole round, because NotifyMap reads the mark for every listener of a map.
    for (Records::value_type& r : m_maps) r.second.fresh = false;
    return 1;
  });
}
