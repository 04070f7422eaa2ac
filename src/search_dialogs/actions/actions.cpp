// VXActions: each point action handed to its controller operation; the
// actions by name and the short action menu in their least form.
#include "search_dialogs/actions/actions.h"

#include "foundation/storage/settings_list.h"
#include "gui/dialogs/options_dialog.h"
#include "gui/language/lang_manager.h"
#include "platform/command_interface.h"

namespace {

VXActions::BookmarkSink g_bookmarkSink = nullptr;

}  // namespace

void VXActions::SetBookmarkSink(BookmarkSink sink) { g_bookmarkSink = sink; }

void VXActions::SetStart(VXActionData& data) { GetCommandProcessor()->OnSetStart(data.point.lat, data.point.lon); }

void VXActions::SetFinish(VXActionData& data) { GetCommandProcessor()->OnSetFinish(data.point.lat, data.point.lon); }

void VXActions::SetPoint(VXActionData& data) {
  GetCommandProcessor()->OnSetRoutePoint(data.point.lat, data.point.lon);
}

void VXActions::ShowOnChart(VXActionData& data) {
  CVxCommand* c = GetCommandProcessor();
  c->HideAllMarkers();
  c->AddMarker(data.point.lat, data.point.lon, data.title.c_str());
  c->centerGeoPoint(data.point.lat, data.point.lon);
}

void VXActions::HideAllOnChart() { GetCommandProcessor()->HideAllMarkers(); }

void VXActions::Add2Bookmarks(VXActionData& data, VxSearch* source) {
  if (g_bookmarkSink) g_bookmarkSink(data, source);
}

bool VXActions::ProcessActionByName(const vxchar* name, VXActionData& data, VxSearch*) {
  if (name == nullptr) return false;
  const VXString n(name);
  const struct {
    const vxchar* name;
    void (*action)(VXActionData&);
  } table[] = {{u"SetFinish", &SetFinish}, {u"SetPoint", &SetPoint}, {u"SetStart", &SetStart}, {u"Show", &ShowOnChart}};
  for (const auto& entry : table) {
    if (n != VXString(entry.name)) continue;
    entry.action(data);
    return true;
  }
  if (n != VXString(u"Hide")) return false;
  HideAllOnChart();
  return true;
}

bool ProcessActionsDlg(VXActionData& data, VxSearch*, const vxchar* layout) {
  VXSetingsList items;
  items.AddAction(u"@cm_start", u"cm_start", true, nullptr, nullptr);
  items.AddAction(u"@cm_finish", u"cm_finish", true, nullptr, nullptr);
  GetLangManager()->AddString(u"PointActionsDlg_title", u"@contextmenu_title");
  COptionsDlg dlg(nullptr, layout, false);
  dlg.SetSettings(&items);
  if (dlg.DoModal() != 1) return false;
  const VXString command = dlg.GetResultText();
  if (command == VXString(u"menu_back")) return true;
  if (command == VXString(u"cm_start")) VXActions::SetStart(data);
  if (command == VXString(u"cm_finish")) VXActions::SetFinish(data);
  return false;
}
