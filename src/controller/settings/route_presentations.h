// The route presentations' reader: one "rc_pres" item of the resources'
// catalogue into a set of nine colours. Controller layer.
#pragma once

#include "platform/route_pres_colors.h"

class cXml;

// Every item of the record item with a colour key of the scheme and a
// value RRGGBB sets that colour (as 0x00BBGGRR); other items are passed
// over, and colours without an item keep their value.
void LoadRoutePresColors(const cXml& xml, int item, cRoutePresColors& colours);
