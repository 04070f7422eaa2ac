// The buttons panel: each button's image, command and caption worked out
// from the controller's state, and their publication to the layout.
#include "panels/map/buttons_panel.h"

#include "foundation/time/local_clock.h"
#include "gui/language/lang_manager.h"
#include "platform/command_interface.h"

namespace {

// The command given to a hidden button in place of an empty string; PublishMF uses it too while
// the multi-function slot has no image.
const vxchar* const kSkip = u"skip_invoke";

// The keys of the image buttons, in the order they are published.
struct ButtonKeys {
  VXButtonsPanel::Slot slot;
  const vxchar* cell;
  const vxchar* commandKey;
  VXButtonsPanel::Command command;
  const vxchar* captionKey;  // null: the button has no caption
  VXButtonsPanel::Caption caption;
};
// kMF is not in this table: PublishMF handles it, since its "none" image and its invoke string
// need rules of their own. The simulator's speed buttons and the search button have no image slot,
// so Init4Draw publishes their strings separately.
const ButtonKeys kButtons[] = {
    {VXButtonsPanel::k2D3D, u"ico_2D3D", u"btn_2D3D", VXButtonsPanel::c2D3D, u"txt_2D3D", VXButtonsPanel::t2D3D},
    {VXButtonsPanel::kInclineIn, u"ico_InclineIn", u"InclineIn", VXButtonsPanel::cInclineIn, nullptr,
     VXButtonsPanel::kCaptions},
    {VXButtonsPanel::kInclineOut, u"ico_InclineOut", u"InclineOut", VXButtonsPanel::cInclineOut, nullptr,
     VXButtonsPanel::kCaptions},
    {VXButtonsPanel::kFinish, u"ico_btn_finish", u"btn_finish", VXButtonsPanel::cFinish, u"txt_btn_finish",
     VXButtonsPanel::tFinish},
    {VXButtonsPanel::kQM, u"ico_QM", u"btn_QM", VXButtonsPanel::cQM, u"txt_btn_QM", VXButtonsPanel::tQM},
    {VXButtonsPanel::kZoomIn, u"ico_ZoomIn", u"zoomin", VXButtonsPanel::cZoomIn, u"txt_btn_zoomin",
     VXButtonsPanel::tZoomIn},
    {VXButtonsPanel::kZoomOut, u"ico_ZoomOut", u"zoomout", VXButtonsPanel::cZoomOut, u"txt_btn_zoomout",
     VXButtonsPanel::tZoomOut},
    {VXButtonsPanel::kMenu, u"ico_btn_menu", u"btn_menu", VXButtonsPanel::cMenu, u"txt_btn_menu",
     VXButtonsPanel::tMenu},
    {VXButtonsPanel::kDpoi, u"ico_dPOI", u"btn_dPOI", VXButtonsPanel::cDpoi, u"txt_btn_dPOI", VXButtonsPanel::tDpoi},
};

// The multi-function image: the first rule that holds.
const vxchar* MFImage(int comScanning, int gpsRunning, int noFix, bool parking, bool follow, bool crossPointShown) {
  // The order decides. An open cross point hides every other state, and a running GPS without a
  // fix gives "none" even while parking. follow is consulted last, so "navPanel_mf_return" appears
  // only with a running GPS that has a fix, no parking and no following.
  if (crossPointShown) return u"navPanel_mf_CM";
  if (comScanning) return u"navPanel_mf_GPS_OFF";
  if (gpsRunning != 0 && noFix != 0) return u"none";
  if (parking) return u"navPanel_mf_parking";
  if (gpsRunning == 0 || noFix == 2) return u"navPanel_mf_GPS_ON";
  if (follow) return u"none";
  return u"navPanel_mf_return";
}

// Reads the device clock afresh on each call. The year is cut to two digits, so 5 March 2024 gives
// "05.03.24"; the time has no seconds, as in "09:07".
VXString LocalTimeText(bool date) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  GetCurrentDeviceTime(getLocalTime(), &year, &month, &day, &hour, &minute, &second);
  VXString text;
  if (date) text.Format(u"%02d.%02d.%02d", day, month, year % 100);
  else text.Format(u"%02d:%02d", hour, minute);
  return text;
}

}  // namespace

VXButtonsPanel::VXButtonsPanel(void* parent, int flags, const vxchar* name) : VXPanel(parent, flags, name) {
  // Inside a constructor the virtual call resolves to this class's own ClearState, so an override
  // in a derived class does not run here.
  ClearState();
}

VXButtonsPanel::~VXButtonsPanel() = default;

void VXButtonsPanel::ClearState() {
  for (int i = 0; i < kSlots; ++i) {
    m_images[i].clear();
    // Emptied slots are marked dirty, not clean, so the next Init4Draw replaces pictures that are
    // still in the layout's cells.
    m_dirty[i] = 1;
  }
  for (VXString& s : m_commands) s.clear();
  for (VXString& s : m_captions) s.clear();
  m_menuSelected.clear();
  m_street.clear();
  m_showDateTime = 0;
  SetInited(false);
}

bool VXButtonsPanel::Init() { return VXPanel::Init(); }

// Changes between two draws collapse into the last one, because only the flag is kept. Going from
// one image to another and back leaves the slot dirty, which costs one needless swap but loses
// nothing.
void VXButtonsPanel::Store(Slot slot, const VXString& image) {
  // The comparison ignores case, so a name that differs only in case neither replaces the stored
  // one nor causes a swap.
  if (m_images[slot].CompareNoCase(image.c_str()) == 0) return;
  m_images[slot] = image;
  m_dirty[slot] = 1;
}

// Clears the image and caption but sets a command, so a hidden button still publishes a defined
// string for its key.
void VXButtonsPanel::Hide(Button& b) const {
  b.image.clear();
  b.command = kSkip;
  b.caption.clear();
}

void VXButtonsPanel::TiltButtons(CVxCommand& c, Button& view, Button& in, Button& out) const {
  // Bit 0x10 of the big-button mask switches the whole group; without it neither the view button
  // nor the incline buttons are offered.
  if (!(c.GetBigButtons() & 0x10)) {
    Hide(view), Hide(in), Hide(out);
    return;
  }
  const bool is3D = c.Get3D();
  // Image and caption name the mode a press leads to, not the current one: in 3-D the button shows
  // "ico_2D" and "@txt_2D". The command is the same both ways.
  view = {is3D ? u"ico_2D" : u"ico_3D", u"change2D3D", is3D ? u"@txt_2D" : u"@txt_3D"};
  Hide(in), Hide(out);
  // A camera that cannot tilt offers no incline buttons at all.
  if (c.GetPerspectiveHeight() == 0) return;
  if (c.CanInclineIn()) in = {u"ico_InclineIn", u"InclineIn", u""};
  if (c.CanInclineOut()) out = {u"ico_InclineOut", u"InclineOut", u""};
}

void VXButtonsPanel::ZoomButtons(CVxCommand& c, Button& in, Button& out) const {
  // Both start hidden, so a direction in which the map cannot zoom further stays hidden even when
  // bit 0x04 offers the group.
  Hide(in), Hide(out);
  if (!(c.GetBigButtons() & 0x04)) return;
  if (c.CanZoomIn()) in = {u"ico_ZoomIn", u"zoomin", u"@txt_zoomin"};
  if (c.CanZoomOut()) out = {u"ico_ZoomOut", u"zoomout", u"@txt_zoomout"};
}

void VXButtonsPanel::SetDispParams(bool showDateTime, int comScanning, int gpsRunning, int noFix, bool parking,
                                   bool follow, bool crossPointShown) {
  // The clock flag and the multi-function image need only the arguments, so they are updated
  // before the controller is looked up. Without a controller the remaining buttons keep their
  // previous state.
  m_showDateTime = showDateTime ? 1 : 0;
  Store(kMF, MFImage(comScanning, gpsRunning, noFix, parking, follow, crossPointShown));
  CVxCommand* c = GetCommandProcessor();
  if (c == nullptr) return;
  Button view, inclineIn, inclineOut, qm, zoomIn, zoomOut;
  TiltButtons(*c, view, inclineIn, inclineOut);
  if (c->GetBigButtons() & 0x01) qm = {u"ico_QM", u"showpanel_QuickMenu", u"@txt_QM"};
  else Hide(qm);
  VXString dpoi;
  // This class's OnDpoiBtn stores its image, command and caption itself, which is why kDpoi is
  // missing from the Store calls below.
  OnDpoiBtn(dpoi);
  ZoomButtons(*c, zoomIn, zoomOut);
  const Button menu{u"ico_menu", u"mainscreens", u"@txt_menu"};
  m_menuSelected = u"@ico_menu_sel";
  // Invisible buttons keep their commands (the layout's cells still take
  // touches) while their icons go.
  if (c->GetBigButtons() & 0x20) {
    // This must come after the buttons are worked out and before they are stored. The quick menu
    // loses its image but keeps its caption, and the main menu is in neither list, so it stays
    // visible.
    for (Button* b : {&view, &inclineIn, &inclineOut, &zoomIn, &zoomOut, &qm}) b->image.clear();
    for (Button* b : {&view, &zoomIn, &zoomOut}) b->caption.clear();
  }
  const bool simulator = c->IsSimulatorGPS();
  // The speed buttons exist only for the simulated GPS. Otherwise caption and command become empty
  // strings, not kSkip, and being published on every draw they also erase the simulator's earlier
  // texts.
  m_captions[tSpeedIn] = simulator ? u"+" : u"";
  m_captions[tSpeedOut] = simulator ? u"-" : u"";
  m_commands[cSpeedIn] = simulator ? u"zoomspeedin" : u"";
  m_commands[cSpeedOut] = simulator ? u"zoomspeedout" : u"";
  // Only images pass through Store, since only they have dirty flags; commands and captions are
  // assigned directly. The finish slot is always stored empty here.
  Store(k2D3D, view.image), Store(kInclineIn, inclineIn.image), Store(kInclineOut, inclineOut.image);
  Store(kFinish, VXString()), Store(kQM, qm.image), Store(kZoomIn, zoomIn.image), Store(kZoomOut, zoomOut.image);
  Store(kMenu, menu.image);
  m_commands[c2D3D] = view.command, m_captions[t2D3D] = view.caption;
  m_commands[cInclineIn] = inclineIn.command, m_commands[cInclineOut] = inclineOut.command;
  m_commands[cQM] = qm.command, m_captions[tQM] = qm.caption;
  m_commands[cZoomIn] = zoomIn.command, m_captions[tZoomIn] = zoomIn.caption;
  m_commands[cZoomOut] = zoomOut.command, m_captions[tZoomOut] = zoomOut.caption;
  m_commands[cMenu] = menu.command, m_captions[tMenu] = menu.caption;
}

void VXButtonsPanel::OnDpoiBtn(VXString& image) {
  CVxCommand* c = GetCommandProcessor();
  // A missing controller counts as a mask of 0, so the button is then hidden.
  const int bits = c ? c->GetBigButtons() : 0;
  const bool shown = (bits & 0x80) != 0;
  image = shown ? u"ico_dPOI" : u"";
  m_commands[cDpoi] = shown ? u"showpanel_dPOIPanel" : kSkip;
  m_captions[tDpoi] = shown ? u"@txt_dPOI" : u"";
  // Done after the command and caption are set, so bit 0x20 takes away the picture alone and the
  // button still answers a touch.
  if (bits & 0x20) image.clear();
  Store(kDpoi, image);
}

void VXButtonsPanel::PublishMF(const VXString& cellPrefix) {
  // A clean slot returns early and leaves the invoke string as it was; that is enough, because the
  // string depends only on the stored image.
  if (!m_dirty[kMF]) return;
  const VXString cell = cellPrefix + u"navPanel_mf_image";
  // "none" takes the image away and keeps the command.
  if (m_images[kMF].CompareNoCase(u"none") == 0) ChangeBMP(cell.c_str(), u"", nullptr, false);
  else ChangeBMP(cell.c_str(), (m_prefix + m_images[kMF]).c_str(), nullptr, false);
  // After ClearState the image is empty and the command becomes kSkip. "none" is not empty, so it
  // takes the other branch.
  GetLangManager()->AddString(u"navPanel_mf_invoke", m_images[kMF].empty() ? kSkip : u"navPanel_mf_invoke");
  m_dirty[kMF] = 0;
}

// Hands the state gathered by SetDispParams and SetCurStreet to the layout. Strings are published
// on every call, images only for dirty slots, and the base class's Init4Draw runs last, once
// everything is in place.
bool VXButtonsPanel::Init4Draw() {
  CLangManager* lang = GetLangManager();
  ProcessMainRouteParams(m_prefix.c_str(), m_prefix.c_str());
  lang->AddString(u"navPanel_txt_curstreet", m_street.c_str());
  // The temporary text lives until the end of the full expression, so its pointer stays valid
  // during AddString; keeping that pointer in a variable for a later statement would leave it
  // dangling.
  lang->AddString(u"navPanel_txt_time", m_showDateTime ? LocalTimeText(false).c_str() : u"");
  lang->AddString(u"navPanel_txt_date", m_showDateTime ? LocalTimeText(true).c_str() : u"");
  PublishMF(m_prefix);
  for (const ButtonKeys& k : kButtons) {
    if (m_dirty[k.slot]) {
      ChangeBMP((m_prefix + k.cell).c_str(), (m_prefix + m_images[k.slot]).c_str(), nullptr, false);
      // Cleared only after the swap has been requested, and separately for each slot, so unchanged
      // buttons cost no image work on the next draw.
      m_dirty[k.slot] = 0;
    }
    lang->AddString(k.commandKey, m_commands[k.command].c_str());
    if (k.captionKey) lang->AddString(k.captionKey, m_captions[k.caption].c_str());
    if (k.slot == kMenu) lang->AddString(u"ico_btn_menu_sel", m_menuSelected.c_str());
  }
  lang->AddString(u"btn_search", m_commands[cSearch].c_str());
  lang->AddString(u"txt_btn_search", m_captions[tSearch].c_str());
  lang->AddString(u"navPanel_txt_zoomspeedin", m_captions[tSpeedIn].c_str());
  lang->AddString(u"navPanel_txt_zoomspeedout", m_captions[tSpeedOut].c_str());
  lang->AddString(u"zoomspeedin", m_commands[cSpeedIn].c_str());
  lang->AddString(u"zoomspeedout", m_commands[cSpeedOut].c_str());
  return VXPanel::Init4Draw();
}
