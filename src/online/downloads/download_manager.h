// The map and package download manager: it takes the server's catalogue,
// offers what is newer than the installed maps, runs one block download per
// accepted resource with its progress entry, retries failures and installs
// each finished file; and the resource manager that holds it for the work
// space. Online services; engine thread.
#pragma once

#include "foundation/memory/memory_manager.h"
#include "foundation/runtime/process_manager.h"
#include "foundation/text/wide_string.h"
#include "mapview/workspace/neighbour_services.h"
#include "online/downloads/charts_uploader.h"
#include "online_links/server_catalogue.h"

// The state of one download: the running downloader (null once it finished
// or failed for good; not owned), its progress (0..100, -1 failed) and the
// folder it downloads into, so that a retry resumes the same file.
struct DownInfo {
  IAbstractProcess* download = nullptr;
  int progress = 0;
  VXString folder;
};

class VXDownloadManager : public CSrvProtResourceCatalogNotifier,
                          public CSrvProtResourceUploaderNotifier,
                          public IAbstractProcess {
 public:
  static constexpr unsigned long kBlockSize = 0x7FFF;
  static constexpr int kMostFailures = 3;
  typedef vx_map<VXString, DownInfo> States;

  // The catalogue kind and the requested map ids are the owner's, which the
  // controller sets before each request.
  explicit VXDownloadManager(VXResourceManager& owner);
  // Running downloads are told nobody listens any more, so none reports to
  // a freed manager.
  ~VXDownloadManager() override;
  VXDownloadManager(const VXDownloadManager&) = delete;
  VXDownloadManager& operator=(const VXDownloadManager&) = delete;

  void OnSpRscCatSuccess(const vxchar* dataFile, const CSrvProtResourceData* records, unsigned long count,
                         unsigned long type, unsigned long subKind, unsigned long parameter) override;
  void OnSpRscCatFailure(int code) override;
  void OnSpRscUplSuccess(const CSrvProtResourceData& resource, const vxchar* file,
                         const vxchar* destination) override;
  void OnSpRscUplStage(const CSrvProtResourceData& resource, unsigned long done, unsigned long total) override;
  void OnSpRscUplFailure(const CSrvProtResourceData& resource, int code) override;
  // The offer, run once by the server-protocol manager.
  void StartProcess() override;

  // By resource name; the status dialog reads them.
  const States& GetDownloadStates() const { return m_states; }
  const vx_vector<CSrvProtResourceData>& GetPendingResources() const { return m_pending; }
  int GetFailureCount() const { return m_failures; }
  // Stops the named running download on the manager that runs it and
  // forgets its entry; false (nothing done) when no download runs under it.
  bool Stop(const VXString& name);

 private:
  // Owns every downloader from its start until its socket has closed, so
  // an entry never points at a freed one.
  class Live : public IAbstractProtocolOwner {
   public:
    explicit Live(VXDownloadManager& manager) : m_manager(manager) {}
    void OnProtocolEnded(IAbstractProtocol* protocol) override;
    void Hold(IAbstractProtocol* protocol);
    IAbstractProtocol* Find(const IAbstractProcess* process) const;
    // Taken back while it waits, else told to stop at its next step.
    void Stop(IAbstractProtocol* protocol);
    void ReleaseAll();

   private:
    void Drop(IAbstractProtocol* protocol);
    VXDownloadManager& m_manager;
    vx_vector<IAbstractProtocol*> m_protocols;
  };

  void OfferUpdate(const vx_vector<CSrvProtResourceData>& pending);
  void OfferChoice(const vx_vector<CSrvProtResourceData>& pending);
  void EndOffer();
  // 0 when no downloader could be made or queued.
  int StartDownload(const CSrvProtResourceData& resource, const VXString& folder, bool retry);
  // A finished map must be the map the record names before it replaces the
  // installed one.
  bool InstallMap(const CSrvProtResourceData& resource, const vxchar* file);
  bool InstallPackage(const vxchar* file);
  void Forget(const IAbstractProcess* download);

  VXResourceManager& m_owner;
  vx_vector<CSrvProtResourceData> m_pending;
  int m_failures = 0;
  States m_states;
  Live m_live{*this};
  bool m_offerQueued = false;
};

// The work space's resource manager of the online services.
class VXOnlineResourceManager : public VXResourceManager {
 public:
  VXOnlineResourceManager() : m_downloads(*this) {}
  CSrvProtResourceCatalogNotifier* CatalogueListener() override { return &m_downloads; }
  VXDownloadManager& GetDownloadManager() { return m_downloads; }

 private:
  VXDownloadManager m_downloads;
};

// The download manager of the controller's work space; null without one.
VXDownloadManager* VxGetDownloadManager();

// The work space makes the online resource manager; the map data answers
// the map-information query.
void VxRegisterDownloadManager();
