// The POI information dialog's call record.
#include "search_dialogs/poi/poi_dialogs.h"

// Keeps one shared record that ProcessPoiInfoDlg overwrites on each call, counting calls and
// holding the search and parent as plain pointers.
VXPoiInfoCall& VxLastPoiInfoCall() {
  static VXPoiInfoCall call;
  return call;
}

int ProcessPoiInfoDlg(unsigned int poiIndex, VxSearch* search, void* parent, const vxchar* layout) {
  VXPoiInfoCall& call = VxLastPoiInfoCall();
  call.poiIndex = poiIndex;
  call.search = search;
  call.parent = parent;
  call.layout = layout ? layout : u"";
  ++call.calls;
  return 0;
}
