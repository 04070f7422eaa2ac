// The run functions of the dialogs and message boxes that live above the
// controller (panels, search, online), filled in by those layers at start-up
// and reached by the controller's operations. Platform layer; an empty entry
// answers as a dialog closed with nothing chosen.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"

class IAbstractProcess;
class IRouteLegend;
class IVXPanelController;
class VxSearch;
class VXSetListVec;
class VXSetingsList;
struct VXSetting;

struct VxDialogRuns {
  // Message boxes: the button chosen (1 OK, 2 cancel or closed, 6 yes, 7 no).
  int (*showMessageBox)(void* parent, const vxchar* text, unsigned flags) = nullptr;
  int (*showWaitDialog)(void* parent, const vxchar* text, unsigned flags, const vxchar* t1,
                        const vxchar* t2, const vxchar* t3) = nullptr;
  // Dialogs: 1 when closed with nothing chosen, 0 with a follow-up command.
  int (*chartAtlasDlg)(void* parent, VXString* followUp) = nullptr;
  int (*tripComp)(void* parent) = nullptr;
  int (*coordsDlg)(void* parent) = nullptr;
  int (*tracksDlg)(void* parent, VXString* followUp) = nullptr;
  int (*infoDlg)(void* parent, jFL point) = nullptr;
  int (*downloadStatus)(void* parent, VXString* followUp) = nullptr;
  int (*messageHystory)(void* parent, const vxchar* name, bool outgoing, VXString* followUp) = nullptr;
  int (*editUsersDlg)(void* parent, VXString* followUp) = nullptr;
  int (*hotkeysDlg)(void* parent) = nullptr;
  int (*poiCatDlg)(void* parent, VXString* followUp) = nullptr;
  int (*monitoringDlg)(void* parent, VXString* followUp) = nullptr;
  int (*addUserToMonLstDlg)(void* parent, const vxchar* name, VXString* followUp) = nullptr;
  int (*showNews)(void* parent) = nullptr;
  int (*subscribeNews)(void* parent) = nullptr;
  int (*sosCartug)(void* parent, VXString* followUp) = nullptr;
  int (*sosTechSupport)(void* parent, VXString* followUp) = nullptr;
  // The online services' friends and message dialogs.
  int (*personalMessagesDlg)(void* parent, uint32_t friendId, VXString* followUp) = nullptr;
  int (*editFriendDlg)(void* parent, uint32_t friendId, VXString* followUp) = nullptr;
  // 1 when the friend was known (and is now removed).
  int (*delMeFromContacts)(uint32_t friendId) = nullptr;
  // The search dialogs; the flag asks for a finish point.
  int (*addressSearch)(void* parent, bool finish) = nullptr;
  int (*poiSearch)(void* parent, bool finish) = nullptr;
  int (*bookmarksSearch)(void* parent, bool finish) = nullptr;
  int (*historySearch)(void* parent, bool finish) = nullptr;
  int (*coordsSearch)(void* parent, bool finish) = nullptr;
  // The online services' taxi commands: the settings refreshed from the
  // controller's list, then the command run (non-zero when it was one).
  void (*taxiUpdateSettings)(VXSetListVec& settings) = nullptr;
  int (*taxiCommand)(void* parent, const vxchar* name, VXString* followUp) = nullptr;
  // The taxi items of a settings list: appended, and applied one by one
  // (true when the item was the taxi's).
  void (*taxiInitSettings)(VXSetingsList& list, bool defaults) = nullptr;
  bool (*taxiProcessSetting)(VXSetting& item) = nullptr;
  // The panels' menu panel opened by name on the active panel controller.
  void (*showMenuPanel)(IVXPanelController* controller, const vxchar* name) = nullptr;
  // The panel controller's panel lists as choices (each choice's text the
  // list's name), and the list it shows chosen by name.
  void (*fillPanelLists)(IVXPanelController* controller, VXSetingsList& choices) = nullptr;
  void (*setCurPanelList)(IVXPanelController* controller, const vxchar* name) = nullptr;
  // The online services' message manager, a periodic job; null without them.
  IAbstractProcess* (*messageManager)() = nullptr;
  // The saved-routes dialog, and the current route stored under a name
  // (true when it was stored).
  int (*routeDlg)(void* parent, VXString* followUp) = nullptr;
  bool (*addCurRouteWithName)(const vxchar* name) = nullptr;
  // The route legend dialog over the route's legend, with the street the
  // car is on (empty when not asked for).
  int (*legendDlg)(void* parent, VXString* followUp, IRouteLegend* legend, const vxchar* street) = nullptr;
  // The POI editor for a new point of a search object at a point (radians).
  int (*editPoiDlg)(void* parent, VxSearch* search, jFL point) = nullptr;
  // A search action by its command name on a point (radians): its result.
  int (*processAction)(const vxchar* command, jFL point) = nullptr;
  // The point information's nearest address (radians) searched within the
  // first distance, then the second (metres): its three texts; false when
  // none was found.
  bool (*nearestAddress)(jFL point, double far, double near, VXString texts[3]) = nullptr;
  // The on-map message panel: a page shown with its text for a few
  // seconds (a "@key" text read from the language pack), and its timer.
  void (*showMessagePanel)(const vxchar* page, const vxchar* text) = nullptr;
  void (*messagePanelTimer)() = nullptr;
  // The online services' send-message dialog: the login and the text, or
  // the monitored users picked by their identifiers; 0 when cancelled.
  int (*sendTextMessageDlg)(void* parent, VXString& login, VXString& text, vx_vector<unsigned>& identifiers,
                            bool askLogin, VXString* followUp) = nullptr;
  // The custom-event dialog, from the kind and text it is given.
  int (*customPoiDlg)(void* parent, int& kind, VXString& text, VXString* followUp) = nullptr;
  // The text-event dialog.
  int (*textDpoiDlg)(void* parent) = nullptr;
};

// The one table; each layer sets its own entries, tests reset it whole.
VxDialogRuns& VxDialogRunTable();

// The empty-entry answers.
constexpr int kVxDialogClosed = 1;
constexpr int kVxMessageBoxClosed = 2;
