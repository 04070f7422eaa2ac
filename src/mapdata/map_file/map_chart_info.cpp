/*
 * Loads a map file into a temporary VxCellsCollection and answers from what it holds. One function
 * copies out the identity properties and title, and the other compares the cell table with the
 * file's size. Both turn a failed load or exhausted memory into 0, and the collection is gone when
 * they return.
 */
#include "mapdata/map_file/map_chart_info.h"

#include <new>

#include "foundation/storage/wide_file.h"
#include "foundation/text/text_convert.h"
#include "foundation/text/wide_string.h"
#include "mapdata/map_file/cells_collection.h"
#include "platform/chart_info.h"
#include "resources/map_property.h"

namespace {

constexpr int kNameUnits = 256;

// Leaves out untouched when the property is absent or not of type 1, so a caller's starting value
// survives as the default.
bool Word(VxCellsCollection& map, VX_MAP_PROPERTY n, vxulong& out) {
  VX_VARIANT v{0, {0}};
  if (!map.GetProperty(n, &v) || v.type != 1) return false;
  out = static_cast<vxulong>(v.v.l);
  return true;
}

}  // namespace

int VxReadMapChartInfo(const vxchar* path, vxchar* name, vxulong& id, vxulong& version, vxulong& subversion) {
  if (!path) return 0;
  try {
    VxCellsCollection map;
    cFrame frame;
    // A download is checked before it gets its map name, so a ".vxmap" file
    // is known by its content rather than by its extension.
    const VXString file(path);
    const bool catalogue = file.size() > 4 && file.Right(4).CompareNoCase(u".dcm") == 0;
    if (!(catalogue ? map.Fill(path, &frame) : map.LoadVXMap(path, &frame))) return 0;
    Word(map, VX_PROP_UNIQUE_ID, id);
    Word(map, VX_PROP_VERSION, version);
    Word(map, VX_PROP_SUBVERSION, subversion);
    // Stays 0 for the title conversion when the map states no code page.
    vxulong codePage = 0;
    Word(map, VX_PROP_CODE_PAGE, codePage);
    VX_VARIANT title{0, {0}};
    if (name && map.GetProperty(VX_PROP_LOCAL_TITLE, &title) && title.type == 5 && title.v.a)
      Char2Wide(codePage, 0, title.v.a, -1, name, kNameUnits);
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int VxMapFileIsWhole(const vxchar* path) {
  if (!path) return 0;
  try {
    uint64_t size = 0;
    if (VxProbeFile(path, &size) != VxFileState::readable) return 0;
    VxCellsCollection map;
    cFrame frame;
    if (!map.LoadVXMap(path, &frame)) return 0;
    // The sum is made in 64 bits so it cannot wrap. In a 1000-byte file a cell at 900 of length
    // 100 passes, and length 101 fails.
    for (uint32_t i = 0; i < map.GetCellsNumber(); ++i) {
      VX_CELL_RECORD* cell = nullptr;
      if (!map.GetCollectCellRecord(i, &cell) || !cell || uint64_t(cell->offset) + cell->length > size) return 0;
    }
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

void VxRegisterMapChartInfo() { vx_set_chart_info_hook(&VxReadMapChartInfo); }
