// What the online services' dialogs share: the running paging client, the
// language texts with their fallbacks, a server text put into a language
// pattern, the controller's message box between the modal marks, and the
// start-up that puts the dialogs into the controller's run table.
#pragma once

#include "foundation/text/wide_string.h"

class CMonitoringObject;
class VXPagingClientImpl;

// Null while the online services' client does not run.
VXPagingClientImpl* VxOnlinePager();
// The friend of that id in the running client's container; null when none
// and for the no-id value (-1).
CMonitoringObject* VxOnlineFriend(uint32_t id);

// The text of "@id", or the fallback when the pack has none.
VXString VxLangText(const vxchar* id, const vxchar* fallback);
// The text of "@id" (or the fallback) as the pattern, the argument only
// ever a "%s" argument: a "%" in a name or a message stays as it is.
VXString VxLangFormat(const vxchar* id, const vxchar* fallback, const VXString& argument);
// The controller's message box, with the modal-dialog mark set around it;
// text is shown as it is, never read as a language id.
void VxSayModal(const VXString& text);
// When the controller is in its command menu, the map is drawn again.
void VxRedrawMapInMenu();
// The map drawn again once a dialog closes: with the next menu frame while
// the controller is in its command menu, at once otherwise (a dialog opened
// over the map would stay on the screen).
void VxRedrawMapAfterDialog();

// The friends, user and message dialogs into the controller's run table.
void VxRegisterServiceDialogs();
