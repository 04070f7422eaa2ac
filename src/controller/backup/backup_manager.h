// VXBackupManagerImpl: the user's favourite places ("Bookmark"), settings
// ("Setting") and quick menu ("QMenu") turned into blocks for the server's
// storage through the paging client, and received blocks applied whole or
// not at all. The work space's backup manager once registered. Controller
// layer; engine thread.
#pragma once

#include "foundation/memory/memory_manager.h"
#include "mapview/workspace/neighbour_services.h"

class VxSearch;

class VXBackupManagerImpl : public VXBackupManager {
 public:
  // An exchange the server refused is sent again at most this many times.
  static constexpr int kMaxRetries = 3;

  void LoadData(const vxchar* name) override;
  void SaveData(const vxchar* name) override;
  void SaveData(const vxchar* name, const vxchar* path) override;
  void SaveData(const vxchar* name, const void* data, unsigned size) override;
  void ProcessData(const vxchar* name, const void* data, unsigned size) override;
  void OnLoad(const vxchar* name, bool ok, const void* data, unsigned size) override;
  void OnSystemSave(const vxchar* name, bool ok, const void* data, unsigned size) override;
  void OnSystemLoad(const vxchar* name, bool ok, const void* data, unsigned size) override;
  void OnSave(const vxchar* name, bool ok) override;

  // The blocks as they are sent; false when the kind's data could not be
  // written (no favourites index, no memory).
  static bool BookmarkBlock(vx_vector<unsigned char>& out);
  static bool SettingBlock(vx_vector<unsigned char>& out);
  // Applying a block; false (nothing changed) when it is not one of its kind
  // or could not be stored.
  static bool RestoreBookmarks(const void* data, unsigned size);
  static bool RestoreSettings(const void* data, unsigned size);
  static bool RestoreQuickMenu(const void* data, unsigned size);

 private:
  // Shows the wait box until the exchange ends; a box that timed out ends
  // the wait with the failure said.
  void Wait(const vxchar* failure);

  int m_saveRetries = 0;
  int m_loadRetries = 0;
};

// Start-up: the work space makes this manager.
void VxRegisterBackupManager();
