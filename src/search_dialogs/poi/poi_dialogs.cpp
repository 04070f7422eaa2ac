// The user POI index's save.
#include "search_dialogs/poi/poi_dialogs.h"

#include "datafiles/file_streams.h"
#include "mapdata/catalog/map_catalog.h"
#include "platform/command_interface.h"
#include "search/search_index.h"

namespace {

constexpr unsigned kPathMax = 256;

}  // namespace

uint32_t ProcessEditPoiDlg(void*, VxSearch*, jFL*, uint32_t, bool) { return 1; }

int VXEditPoiDlg::SavePoi(VxSearch* search) {
  VxMapCatalog* catalog = GetCommandProcessor()->GetVxMapCatalog();
  vxchar path[kPathMax];
  if (!search || !catalog || !catalog->FormPathByMapProp(1, search->Property(), path)) return 0;
  VxStreamBinFile out;
  if (!out.SetSourceName(path, false)) return 0;
  return search->StoreToTextFile(&out, catalog->GetResources());
}
