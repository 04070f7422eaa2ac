// VXActions: each point action handed to its controller operations, the
// bookmark added to the catalog's user index and opened in the edit
// dialog, the actions by name and the two action menus.
#include "search_dialogs/actions/actions.h"

#include <functional>

#include "foundation/containers/record_array.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/memory/memory_manager.h"
#include "gui/dialogs/options_dialog.h"
#include "gui/language/lang_manager.h"
#include "mapdata/catalog/map_catalog.h"
#include "platform/command_interface.h"
#include "platform/dialog_runs.h"
#include "resources/object_attribute.h"
#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"
#include "search/search_index.h"
#include "search_dialogs/poi/poi_edit_dialog.h"

namespace {

constexpr double kDegPerRad = 57.29577951308232;
// The catalog's own user POI index, not one map's.
constexpr VX_MAP_PROPERTY kUserPoi = 74;
constexpr uint32_t kCatalogOwn = 0xFFFFFFFFu;
constexpr unsigned kAskYesNo = 4;
constexpr int kYes = 6;
constexpr unsigned kQuestionChars = 256;
const vxchar kTitleId[] = u"PointActionsDlg_title";
const vxchar kBack[] = u"menu_back";

// Grades of the return to car following: after a shown point, after a
// changed route.
constexpr unsigned kFollowAfterShow = 0, kFollowAfterRoute = 1;

VxDictionary* DictionaryOf(VxSearch* index) {
  const vxchar* topic = index->GetTopicName();
  VxResources* resources = GetCommandProcessor()->GetVxResources();
  VxDictionary* dict = nullptr;
  if (topic == nullptr || resources == nullptr || !resources->GetDictionary(topic, &dict)) return nullptr;
  return dict;
}

// A tapped point: an empty label the user fills in, then its address.
void AddressAttributes(VxDictionary* dict, const VXActionData& data, cMemStruct* attrs, cMemStruct* texts) {
  AddStrAttr(dict, attrs, texts, static_cast<unsigned short>(dict->GetCodeAttrLabel()), u"");
  const struct {
    const vxchar* acronym;
    const VXString* text;
  } parts[] = {{u"TERNAM", &data.country}, {u"REGNAM", &data.region}, {u"TWNNAM", &data.town},
               {u"STRNAM", &data.street},  {u"NUMBER", &data.houseNumber}};
  for (const auto& part : parts) {
    const int def = dict->GetIndByAttrAcron(part.acronym);
    if (!part.text->empty() && def >= 0) AddStrAttr(dict, attrs, texts, dict->GetCodeByInd(def), part.text->c_str());
  }
}

// The bookmark question on the record's title; Yes adds the bookmark.
bool AskToBookmark(VXActionData& data, VxSearch* source, bool markModal) {
  vxchar format[kQuestionChars] = {0};
  GetLangManager()->GetString(format, kQuestionChars, u"@ask_add_bookmark");
  VXString question;
  question.Format(format, data.title.c_str());
  CVxCommand* commands = GetCommandProcessor();
  if (markModal) commands->SetHasModalDialog(true);
  const int answer = commands->Say(question.c_str(), kAskYesNo);
  if (markModal) commands->SetHasModalDialog(false);
  if (answer != kYes) return false;
  VXActions::Add2Bookmarks(data, source);
  return true;
}

void AddAction(VXSetingsList& list, const vxchar* caption, const vxchar* command) {
  list.AddAction(caption, command, true, nullptr, nullptr);
}

// One run of a menu: its command, or nothing when it ended other than by a
// choice.
bool RunMenu(VXSetingsList& items, const vxchar* layout, const vxchar* title, VXString& command) {
  GetLangManager()->AddString(kTitleId, title);
  COptionsDlg dlg(nullptr, layout, false);
  dlg.SetSettings(&items);
  if (dlg.DoModal() != 1) return false;
  command = dlg.GetResultText();
  return true;
}

// A route point set at the record's point; only via points and finishes
// enter the history of markers.
void ChangeRoute(VXActionData& data, bool (CVxCommand::*set)(double, double), bool history) {
  CVxCommand* c = GetCommandProcessor();
  (c->*set)(data.point.lat, data.point.lon);
  if (history)
    c->AddMarkerHistory(data.point.lat, data.point.lon, VXActions::FormatMarkerHystoryName(data.title.c_str()).c_str(),
                        data.text.c_str());
  c->centerGeoPoint(data.point.lat, data.point.lon);
  c->StartAutoCarFollow(kFollowAfterRoute);
}

enum class BookmarkState { kNone, kEditing, kAdded };

// The record added to the bookmarks in edit mode and opened at once in the
// edit dialog; state tells how far it came.
int AddAndEdit(VxSearch* bookmarks, VxDictionary* dict, VXActionData& data, VxSearch* source, BookmarkState& state) {
  cMemStruct attrs(sizeof(VX_ATTRIBUTE), 64), texts(2, 128);
  uint16_t code = VXEditPoiDlg::kNoCategoryCode, count = 0;
  const VX_ATTRIBUTE* list = nullptr;
  if (data.poiIndex == VXActionData::kNoPoi) {
    AddressAttributes(dict, data, &attrs, &texts);
    unsigned n = 0;
    list = reinterpret_cast<const VX_ATTRIBUTE*>(attrs.getAll(&n));
    count = static_cast<uint16_t>(n);
  } else {
    VX_ATTRIBUTE* found = nullptr;
    if (source == nullptr || !source->GetPoiInfoByIndex(data.poiIndex, &code, &count, &found)) return 0;
    list = found;
  }
  bookmarks->StartEdit();
  state = BookmarkState::kEditing;
  const int64_t added = bookmarks->AddNextPoi(data.point.lat * kDegPerRad, data.point.lon * kDegPerRad, code, count,
                                              list, VxLabelAttributePos(dict, count, list));
  if (added < 0) return 0;
  state = BookmarkState::kAdded;
  jFL point = data.point;
  ProcessEditPoiDlg(nullptr, bookmarks, &point, static_cast<uint32_t>(added), true);
  return 1;
}

// The route and marker commands of both menus; their show and hide
// commands are named apart.
void RunPointCommand(const VXString& command, VXActionData& data, const vxchar* show, const vxchar* hide) {
  if (command == VXString(u"cm_finish")) VXActions::SetFinish(data);
  if (command == VXString(u"cm_point")) VXActions::SetPoint(data);
  if (command == VXString(u"cm_start")) VXActions::SetStart(data);
  if (command == VXString(show)) VXActions::ShowOnChart(data);
  if (command == VXString(hide)) VXActions::HideAllOnChart();
}

}  // namespace

void VXActions::HideAllOnChart() { GetCommandProcessor()->HideAllMarkers(); }

void VXActions::ShowOnChart(VXActionData& data) {
  CVxCommand* c = GetCommandProcessor();
  c->AddMarker(data.point.lat, data.point.lon, data.title.c_str());
  c->centerGeoPoint(data.point.lat, data.point.lon);
  c->StartAutoCarFollow(kFollowAfterShow);
}

void VXActions::SetStart(VXActionData& data) { ChangeRoute(data, &CVxCommand::OnSetStart, false); }

void VXActions::SetPoint(VXActionData& data) { ChangeRoute(data, &CVxCommand::OnSetRoutePoint, true); }

void VXActions::SetFinish(VXActionData& data) { ChangeRoute(data, &CVxCommand::OnSetFinish, true); }

VXString VXActions::FormatMarkerHystoryName(const vxchar* name) {
  VXString copy = name ? name : u"";
  if (copy.empty() || copy[copy.size() - 1] != u')') return copy;
  const int open = copy.ReverseFind(u'(');
  if (open < 0) return copy;
  copy = copy.Left(open);
  while (!copy.empty() && copy[copy.size() - 1] == u' ') copy = copy.Left(static_cast<int>(copy.size()) - 1);
  return copy;
}

// The index may refuse the record (its name not text or too long): then
// no dialog opens on it and nothing is saved. Edit mode ends and a record
// added is saved even when memory ran out on the way.
void VXActions::Add2Bookmarks(VXActionData& data, VxSearch* source) {
  CVxCommand* commands = GetCommandProcessor();
  VxMapCatalog* catalog = commands ? commands->GetVxMapCatalog() : nullptr;
  VxSearch* bookmarks = catalog ? catalog->GetSearchPtr(kUserPoi, kCatalogOwn) : nullptr;
  VxDictionary* dict = bookmarks ? DictionaryOf(bookmarks) : nullptr;
  if (dict == nullptr) return;
  BookmarkState state = BookmarkState::kNone;
  VxFailOnNoMemory("add a bookmark", [&] { return AddAndEdit(bookmarks, dict, data, source, state); });
  if (state == BookmarkState::kNone) return;
  const int rebuilt = bookmarks->StopEdit();
  if (state == BookmarkState::kAdded && rebuilt == 1) VXEditPoiDlg::SavePoi(bookmarks);
}

bool VXActions::ProcessActionByName(const vxchar* name, VXActionData& data, VxSearch* source) {
  if (name == nullptr) return false;
  const VXString n(name);
  const struct {
    const vxchar* name;
    std::function<void()> action;
  } table[] = {
      {u"SetFinish", [&] { SetFinish(data); }}, {u"SetPoint", [&] { SetPoint(data); }},
      {u"SetStart", [&] { SetStart(data); }},   {u"Show", [&] { ShowOnChart(data); }},
      {u"Hide", [] { HideAllOnChart(); }},
      {u"cm_info", [] { GetCommandProcessor()->OnMapInfo(nullptr, true); }},
  };
  for (const auto& entry : table) {
    if (n != VXString(entry.name)) continue;
    entry.action();
    return true;
  }
  if (n != VXString(u"AddToBookmark")) return false;
  if (AskToBookmark(data, source, true)) return true;
  GetCommandProcessor()->RedrawAll(true);
  return false;
}

void AddStrAttr(VxDictionary* dict, cMemStruct* attrs, cMemStruct* texts, unsigned short code, const vxchar* text) {
  if (dict == nullptr || attrs == nullptr || texts == nullptr) return;
  // The texts may move while they grow: the earlier attributes keep their
  // text's place, not its address.
  unsigned n = 0, units = 0;
  auto* earlier = reinterpret_cast<VX_ATTRIBUTE*>(attrs->getAll(&n));
  const auto* base = reinterpret_cast<const vxchar*>(texts->getAll(&units));
  vx_vector<intptr_t> at(n, -1);
  for (unsigned i = 0; i < n && base; ++i) {
    const vxchar* s = earlier[i].value.v.s;
    if (earlier[i].value.type == VX_ATTR_TEXT && s >= base && s < base + units) at[i] = s - base;
  }
  unsigned first = 0;
  if (texts->addAsWString(0, &first, text ? text : u"", 1) == nullptr) return;
  const auto* moved = reinterpret_cast<const vxchar*>(texts->getAll(nullptr));
  for (unsigned i = 0; i < n; ++i)
    if (at[i] >= 0) earlier[i].value.v.s = moved + at[i];
  VX_ATTRIBUTE a{};
  a.code = code;
  a.value.type = VX_ATTR_TEXT;
  a.value.v.s = reinterpret_cast<const vxchar*>(texts->getByIndex(first, nullptr));
  attrs->addOne(nullptr, &a);
}

bool ProcessFullActionsDlg(VXActionData& data, VxSearch* source, const vxchar* layout) {
  VXSetingsList items;
  AddAction(items, u"@cm_finish", u"cm_finish");
  AddAction(items, u"@cm_point", u"cm_point");
  AddAction(items, u"@cm_addbookmark", u"cm_addbookmark");
  AddAction(items, u"@cm_show", u"cm_show");
  AddAction(items, u"@cm_start", u"cm_start");
  for (VXString command; RunMenu(items, layout, u"@cursor_title", command);) {
    if (command == VXString(kBack)) return true;
    if (command == VXString(u"cm_addbookmark")) {
      if (AskToBookmark(data, source, false)) return false;
      continue;
    }
    RunPointCommand(command, data, u"cm_show", u"cm_hide");
    return false;
  }
  return false;
}

bool ProcessActionsDlg(VXActionData& data, VxSearch* source, const vxchar* layout) {
  VXSetingsList items;
  AddAction(items, u"@cm_chart_info", u"cm_info");
  AddAction(items, u"@cm_start", u"cm_start");
  AddAction(items, u"@cm_cursor", u"cm_cursor");
  for (VXString command; RunMenu(items, layout, u"@contextmenu_title", command);) {
    if (command == VXString(kBack)) return true;
    if (command == VXString(u"cm_addbookmark")) {
      if (AskToBookmark(data, source, false)) return false;
      continue;
    }
    if (command == VXString(u"cm_cursor")) {
      VXActionData cursor = data;
      cursor.point = cursor.cursorPoint;
      if (!ProcessFullActionsDlg(cursor, source, layout)) return false;
      continue;
    }
    RunPointCommand(command, data, u"act_show", u"act_hide");
    if (command == VXString(u"cm_info")) GetCommandProcessor()->OnMapInfo(nullptr, true);
    return false;
  }
  return false;
}

void VxRegisterPointActions() {
  VxDialogRunTable().processAction = [](const vxchar* command, jFL point) {
    VXActionData data;
    data.point = data.cursorPoint = point;
    return VXActions::ProcessActionByName(command, data, nullptr) ? 1 : 0;
  };
}
