// The taxi command table, the order sent through the paging client, the
// points taken from the car position, and the taxi items of the settings.
#include "online/taxi/taxi_user_command.h"

#include <cmath>

#include "foundation/memory/memory_boundary.h"
#include "gui/language/lang_manager.h"
#include "online/messaging/message_format.h"
#include "online/paging/paging_client.h"
#include "online/taxi/taxi_dates.h"
#include "online/taxi/taxi_dialogs.h"
#include "online/taxi/taxi_order_man.h"
#include "platform/command_interface.h"
#include "platform/dialog_runs.h"

namespace {

VXString Text(const vxchar* id) { return GetLangManager()->GetString(id); }

// Shifting writes the low byte first whatever the host's byte order: 0x01020304 goes out as 04 03
// 02 01.
void PutU32(vx_vector<unsigned char>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// The handlers named by "taxi_<name>", "taxi_from_<name>", "taxi_to_<name>".
struct SideHandler {
  const vxchar* name;
  // The handlers are virtual, so a call through this pointer still runs a derived class's
  // override.
  void (VxTaxiUserCommand::*handler)(void* parent, bool* from);
};
// Names are the part after the prefix. None begins with "from_" or "to_", so a command can match
// just one prefix and name pair.
const SideHandler kSideHandlers[] = {{u"address", &VxTaxiUserCommand::OnAddress},
                                     {u"poi", &VxTaxiUserCommand::OnPoi},
                                     {u"setcoords", &VxTaxiUserCommand::OnCoordsSearch},
                                     {u"last10", &VxTaxiUserCommand::OnLast10},
                                     {u"highlight_off", &VxTaxiUserCommand::OnHighLight}};

VXSetting* Find(VXSetListVec& list, const vxchar* key) {
  for (unsigned i = 0; i < list.size(); ++i)
    if (list[i].key == key) return &list[i];
  // UpdateSettings takes null as "keep the current value".
  return nullptr;
}

}  // namespace

VxTaxiUserCommand* GetTaxiUserCommand() {
  static VxTaxiUserCommand* command = new VxTaxiUserCommand();
  return command;
}

bool VxTaxiPackPoints(const vx_vector<cDestPoint>& points, vx_vector<unsigned char>& out) {
  return VxFailOnNoMemory("pack the taxi order's points", [&] {
    // Clearing first lets a caller reuse its buffer without old bytes ahead of the count.
    out.clear();
    out.push_back(static_cast<unsigned char>(points.size() % 256));
    for (const cDestPoint& p : points) {
      // The cast keeps the bits of a negative value: 90 degrees is 8388608, sent as 00 00 80 00,
      // and -90 is sent as 00 00 80 FF.
      PutU32(out, uint32_t(VxMsDegreesToInt(p.latitude)));
      PutU32(out, uint32_t(VxMsDegreesToInt(p.longitude)));
      // The length counts UTF-16 units, not bytes. A point takes 12 bytes plus two per unit, so
      // two unnamed points with the count make 25 bytes. Kind and validity are not carried.
      PutU32(out, uint32_t(p.name.size()));
      for (char16_t unit : p.name) {
        out.push_back(static_cast<unsigned char>(unit & 0xFF));
        out.push_back(static_cast<unsigned char>(unit >> 8));
      }
    }
    // Any non-zero value will do; it tells a finished run from the zero tested below.
    return 1;
  }) != 0;
}

// ---- settings ----

bool VxTaxiUserCommand::InitSettings(VXSetingsList& list, bool defaults) {
  const cTaxiUserOrderMan& man = *GetTaxiUserMan();
  list.AddString(u"taxi_user_telephone_def", defaults ? u"" : man.GetDefTelephone().c_str(), true);
  list.AddString(u"taxi_user_name_def", defaults ? u"" : man.GetDefName().c_str(), true);
  list.AddBool(u"taxi_sober_driver", defaults ? false : man.GetSoberDriver(), true);
  list.AddString(u"taxi_comment", defaults ? u"" : man.GetComment().c_str(), false);
  VXSetingsList& advance = list.AddRadioList(u"taxi_advance", false);
  // Emptied before the children are added, so filling the same list again does not double them.
  // These two children show the manager's state even when defaults are asked for.
  advance.clear();
  advance.AddChild(u"taxi_noadvance", !man.IsEdvance(), nullptr);
  advance.AddChild(u"taxi_sober_driver", man.GetSoberDriver(), nullptr);
  UpdateTimeStamp();
  return true;
}

bool VxTaxiUserCommand::ProcessSetting(VXSetting& item) {
  cTaxiUserOrderMan* man = GetTaxiUserMan();
  const VXString& key = item.key;
  if (key.CompareNoCase(u"taxi_user_telephone_def") == 0)
    man->SetDefTelephone(item.value_text.c_str());
  else if (key.CompareNoCase(u"taxi_user_name_def") == 0)
    man->SetDefName(item.value_text.c_str());
  else if (key.CompareNoCase(u"taxi_sober_driver") == 0)
    man->SetSoberDriver(item.checked);
  else if (key.CompareNoCase(u"taxi_comment") == 0)
    man->SetComment(item.value_text.c_str());
  else if (key.CompareNoCase(u"taxi_advance") == 0)
    UpdateOther(item);
  else
    return false;
  return true;
}

// Each child found in the list is passed to its setter and an absent one leaves its option alone.
// The list from InitSettings holds just taxi_sober_driver of these keys. The taxi_noadvance choice
// has no setter: it takes effect through taxi_sober_driver being unchecked.
void VxTaxiUserCommand::UpdateOther(VXSetting& item) {
  cTaxiUserOrderMan* man = GetTaxiUserMan();
  const struct {
    const vxchar* key;
    void (cTaxiUserOrderMan::*set)(bool);
  } children[] = {{u"taxi_animal", &cTaxiUserOrderMan::SetAnimal},
                  {u"taxi_womandriver", &cTaxiUserOrderMan::SetWomanDriver},
                  {u"taxi_child", &cTaxiUserOrderMan::SetChild},
                  {u"taxi_invalid", &cTaxiUserOrderMan::SetInavlid},
                  {u"taxi_sober_driver", &cTaxiUserOrderMan::SetSoberDriver}};
  for (const auto& c : children)
    if (const VXSetting* child = item.children._find(c.key)) (man->*c.set)(child->checked);
}

// Takes over the three texts alone; the sober driver choice and the options go through
// ProcessSetting.
void VxTaxiUserCommand::UpdateSettings(VXSetListVec& list) {
  cTaxiUserOrderMan* man = GetTaxiUserMan();
  if (const VXSetting* s = Find(list, u"taxi_user_telephone_def")) man->SetDefTelephone(s->value_text.c_str());
  if (const VXSetting* s = Find(list, u"taxi_user_name_def")) man->SetDefName(s->value_text.c_str());
  if (const VXSetting* s = Find(list, u"taxi_comment")) man->SetComment(s->value_text.c_str());
}

void VxTaxiUserCommand::UpdateTimeStamp() {
  const double stamp = GetTaxiUserMan()->GetTimeStamp();
  const VXString text = stamp == 0.0 ? Text(u"@taxi_current_timestamp") : DoubleTimeToString_Taxi(stamp);
  // The menu pages show this stored text, not the time itself, so it must be set again whenever
  // the pick-up time changes.
  GetLangManager()->AddString(u"taxi_user_timestamp", text.c_str());
}

// ---- commands ----

bool VxTaxiUserCommand::ProcessCommand(void* parent, const vxchar* command, VXString* out) {
  // An empty command counts as handled, so the caller does not look further.
  if (command == nullptr || command[0] == 0) return true;
  const VXString name(command);
  const auto is = [&name](const vxchar* n) { return name.CompareNoCase(n) == 0; };
  if (is(u"taxi_vieworder")) {
    // The region warning comes before the order dialog, as it does before the menu in "taxi_user".
    ShowTaxiRegionWarn(parent);
    OnTaxiUser(parent);
  } else if (is(u"taxi_clearorder")) {
    OnClearTaxiOrder();
    ShowTaxiMenu(parent);
  } else if (is(u"taxi_add_address") || is(u"taxi_add_from_address")) {
    // No ShowTaxiMenu here, since the handler opens the menu itself once the search menu closes.
    // The car position handler below does not, so its branch does.
    OnAddAddressTaxiOrder(parent, is(u"taxi_add_from_address"));
  } else if (is(u"taxi_add_gpspos") || is(u"taxi_add_from_gpspos")) {
    OnAddGPSposTaxiOrder(parent, is(u"taxi_add_from_gpspos"));
    ShowTaxiMenu(parent);
  } else if (is(u"taxi_user_telephone_def")) {
    // The one command that is given out; the base handler leaves it untouched.
    OnTelephoneNumber(parent, out);
  } else if (is(u"taxi_user_timestamp")) {
    OnTimeStamp(parent);
  } else if (is(u"taxi_delete_destpoint")) {
    ShowTaxiDeleteAddressesDlg(parent);
    ShowTaxiMenu(parent);
  } else if (is(u"taxi_user_route")) {
    // A result of 1 ends the command on the route dialog; any other goes back to the menu.
    if (ShowTaxiRouteDlg(parent) != 1) ShowTaxiMenu(parent);
  } else if (is(u"taxi_user")) {
    ShowTaxiRegionWarn(parent);
    ShowTaxiMenu(parent);
  } else {
    // The last resort: its false tells the caller that the command is not the taxi's.
    return SideCommand(parent, name);
  }
  return true;
}

// "taxi_<h>" leaves the side to the from flag and the return to the menu to
// its caller; "taxi_from_<h>" and "taxi_to_<h>" name the side and return.
bool VxTaxiUserCommand::SideCommand(void* parent, const VXString& command) {
  for (const SideHandler& h : kSideHandlers) {
    for (const vxchar* prefix : {u"taxi_", u"taxi_from_", u"taxi_to_"}) {
      if (command.CompareNoCase((VXString(prefix) + h.name).c_str()) != 0) continue;
      // Index 5 is the character after "taxi_": the terminating zero for the bare prefix, 'f' for
      // "taxi_from_" and 't' for "taxi_to_". So "taxi_from_poi" passes true, "taxi_to_poi" false,
      // and "taxi_poi" a null side that leaves the choice to m_from.
      if (prefix[5] == 0) {
        (this->*h.handler)(parent, nullptr);
        return true;
      }
      bool from = prefix[5] == u'f';
      (this->*h.handler)(parent, &from);
      ShowTaxiMenu(parent);
      return true;
    }
  }
  return false;
}

void VxTaxiUserCommand::OnTaxiUser(void* parent) {
  // Only a result of 1 sends the order. Otherwise the time text is refreshed first, because the
  // menu shown next displays it.
  if (ShowTaxiOrderDlg(parent) != 1) {
    UpdateTimeStamp();
    ShowTaxiMenu(parent);
    return;
  }
  // Sending needs the concrete client. The cast gives null for a null pager as well as for another
  // type, and then nothing is sent.
  auto* pager = dynamic_cast<VXPagingClientImpl*>(GetPager());
  if (pager == nullptr) return;
  cTaxiUserOrderMan* man = GetTaxiUserMan();
  const CTaxiOrder& order = *man->GetCurrentOrder();
  vx_vector<unsigned char> points;
  if (!VxTaxiPackPoints(order.points, points)) return;
  const VxBinaryParam block(points.data(), points.size());
  // The packed points hold at least the count byte, so null data here does not mean an empty
  // order. Nothing is sent without the block.
  if (block.Data() == nullptr) return;
  // The order is sent with its stored local pick-up time, where 0 means now, and with the cost
  // last calculated. It is not cleared here, so it can still be viewed afterwards.
  pager->SendClientTaxiOrder(order.clientName.c_str(), order.telephone.c_str(), order.comment.c_str(), order.timeStamp,
                             order.cost, man->GetSoberDriver() ? 1 : 0, block);
  pager->StartForceProcess();
}

void VxTaxiUserCommand::OnClearTaxiOrder() {
  const VXString question = Text(u"@taxi_clearorder") + u"?";
  // Any answer but 6 leaves the order as it is.
  if (GetCommandProcessor()->Say(question.c_str(), 4) == 6) GetTaxiUserMan()->ClearCurrOrder();
}

void VxTaxiUserCommand::OnAddAddressTaxiOrder(void* parent, bool from) {
  // Must be set before the search menu opens: its bare "taxi_" commands name no side, and their
  // handlers fall back on this flag. It keeps its value afterwards.
  m_from = from;
  CVxCommand* controller = GetCommandProcessor();
  // The flag covers the whole run of the search menu and is dropped before the taxi menu opens.
  controller->SetHasModalDialog(true);
  controller->CommandMenu(parent, u"taxisearch");
  controller->SetHasModalDialog(false);
  ShowTaxiMenu(parent);
}

void VxTaxiUserCommand::OnAddGPSposTaxiOrder(void*, bool from) {
  CVxCommand* controller = GetCommandProcessor();
  double lat = 0, lon = 0, speed = 0;
  // Without car data the user is told and no point is added; ProcessCommand still returns to the
  // menu.
  if (!controller->GetLastCarData(lat, lon, speed)) {
    controller->SetHasModalDialog(true);
    controller->Say(Text(u"@taxi_no_gps_signal").c_str(), 0);
    controller->SetHasModalDialog(false);
    return;
  }
  VXString name;
  // With no address near, the coordinates serve as the name, such as "12.5000000, -7.2500000", so
  // the point does not show as "-".
  if (!controller->GetNearestAddress(lat, lon, 7, name)) name.Format(u"%10.7f, %10.7f", lat, lon);
  // The side is passed explicitly, so m_from is neither read nor changed.
  AddPoint(lat, lon, name, &from);
}

void VxTaxiUserCommand::OnAddDeleteDpFromTaxiOrder(void* parent) {
  GetCommandProcessor()->CommandMenu(parent, u"taxi_user");
}

void VxTaxiUserCommand::OnTimeStamp(void* parent) {
  ShowTaxiTimeStampDlg(parent);
  // Done between the dialog and the menu so that the menu shows the new time.
  UpdateTimeStamp();
  ShowTaxiMenu(parent);
}

// The point block holds degrees x 2^24 / 180 in 32 bits: a point off the
// globe (or not a number) would overflow it.
void VxTaxiUserCommand::AddPoint(double lat, double lon, const VXString& name, const bool* from) {
  // The comparisons are negated because a NaN fails every comparison and would slip past a plain
  // "greater than" test. Exactly 90 and 180 pass. A rejected point leaves the order unchanged,
  // with no message.
  if (!(std::fabs(lat) <= 90.0) || !(std::fabs(lon) <= 180.0)) return;
  GetTaxiUserMan()->AddDestPoint(lat, lon, name.c_str(), from ? *from : m_from);
}

// Fills the table with lambdas that fetch the command object when they run, so registering does
// not create it or the order manager.
void VxRegisterTaxiCommands() {
  VxDialogRuns& runs = VxDialogRunTable();
  runs.taxiUpdateSettings = [](VXSetListVec& list) { GetTaxiUserCommand()->UpdateSettings(list); };
  runs.taxiCommand = [](void* parent, const vxchar* name, VXString* out) {
    // The table's entry returns a number, so handled becomes 1 and not the taxi's becomes 0.
    return GetTaxiUserCommand()->ProcessCommand(parent, name, out) ? 1 : 0;
  };
  runs.taxiInitSettings = [](VXSetingsList& list, bool defaults) { GetTaxiUserCommand()->InitSettings(list, defaults); };
  runs.taxiProcessSetting = [](VXSetting& item) { return GetTaxiUserCommand()->ProcessSetting(item); };
}
