// VXActions: each point action handed to its controller operation.
#include "search_dialogs/actions/actions.h"

#include "platform/command_interface.h"

namespace {

VXActions::BookmarkSink g_bookmarkSink = nullptr;

}  // namespace

void VXActions::SetBookmarkSink(BookmarkSink sink) { g_bookmarkSink = sink; }

int VXActions::SetStart(VXActionData& data) { return GetCommandProcessor()->OnSetStart(data.point.lat, data.point.lon); }

int VXActions::SetFinish(VXActionData& data) {
  return GetCommandProcessor()->OnSetFinish(data.point.lat, data.point.lon);
}

int VXActions::SetPoint(VXActionData& data) {
  return GetCommandProcessor()->OnSetRoutePoint(data.point.lat, data.point.lon);
}

int VXActions::ShowOnChart(VXActionData& data) {
  CVxCommand* c = GetCommandProcessor();
  c->HideAllMarkers();
  const bool marked = c->AddMarker(data.point.lat, data.point.lon, data.Text[0].c_str());
  return c->centerGeoPoint(data.point.lat, data.point.lon) && marked;
}

int VXActions::HideAllOnChart() {
  GetCommandProcessor()->HideAllMarkers();
  return 1;
}

int VXActions::Add2Bookmarks(VXActionData& data, VxSearch* search) {
  return g_bookmarkSink ? g_bookmarkSink(data, search) : 0;
}
