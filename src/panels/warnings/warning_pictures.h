// The warning pictures: the categories the warning layer finds ahead become
// language strings layouts show ("warn_SPD", "warn_" + object code and the
// numbered "warn_PICT1", "warn_PICT2", ... speed limit first), each also
// published under the registered name prefixes. Panels layer; engine thread.
#pragma once

#include <vector>

#include "mapview/layers/objects/warning_records.h"

// Every picture is also published under prefix + key; null is ignored.
void VX_POIWARNS_AddPrefix(const vxchar* prefix);
// Publishes one picture ("palette:image" or "palette:image|maskN") under
// key and under each prefix; nothing for a null key or value.
void VX_POIWARNS_AddWarnObj(const vxchar* key, const vxchar* value);
// The pictures of the categories present, in key order; the slots of an
// earlier, longer fill are emptied. The reset that withdraws them is the
// warning layer's VX_POIWARNS_ResetWarnObjs, once registered.
void VX_POIWARNS_FillWarnObjs(const VxWarnViewMap* categories);
// The same for the draw records of one fix (no numbered slots).
void VX_POIWARNS_FillWarnObjs(const std::vector<VX_WARN_DRAW_OBJ>* objects);
// The POI image table the pictures come from; false when it cannot be read.
bool InitMapObjImgs();

// Hands the warning layer the fill and the reset; start-up calls it.
void VxRegisterWarnPictures();
// Forgets the prefixes, the cached and used pictures and the slot count:
// the tests' seam.
void VxResetWarnPictures();
