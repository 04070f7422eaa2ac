// The system message queue: the record every thread posts to the engine
// thread, the message codes, posting with its filters, the drain and timed
// loops, the modal loop and the per-code receivers that subsystems above
// register (sockets, paging, map catalog). Platform layer.
#pragma once

#include <cstdint>

enum VX_SYSTEM_MESSAGE_CODE : uint32_t {
  SOCKET = 2,
  SAVESETTINGS = 144,
  KEY_DOWN = 272,
  KEY_UP = 273,
  KEY_PRESS = 274,
  MOUSE_DOWN = 288,
  MOUSE_UP = 289,
  MOUSE_MOVE = 290,
  GEST_INIT = 291,
  GEST_CHANGE = 292,
  CLOSE_ACTIVE_DLG = 404,
  JAVA_TIMER = 513,
  SYSTIMER = 514,
  TIMER = 818,
  CLOSE_OPENGL = 832,
  ONGPS = 865,
  ONFUEL = 1122,
  MUTE = 1123,
  SHOWPOPUP = 1136,
  REDRAW = 1137,
  STATUS_ICONS = 1266,
  JAMQUESTION = 1394,
  PHONELINESTATE = 1408,
  BATTERYSTATE = 1409,
  RESETMEMORY = 1425,
  SHUTDOWN = 1426,
  SET_TIMER_INT = 1427,
  SET_SLEEP_STATE = 1429,
  ADD_USER = 1430,
  DEVICE_TOKEN = 1431,
  OBTAIN_DATA = 1520,
  OBTAIN_STRING = 1521,
  SCREEN_SIZE = 4432,
};

// One posted message. The integer parameters are pointer-wide because some
// carry addresses and lengths (socket objects, obtained data blocks).
struct tagSystemMsg {
  uint32_t code;
  uint32_t tick;  // VXGetTickCount() at posting; orders equal classes
  intptr_t p1, p2, p3, p4;
  double p5, p6, p7, p8;
};

// A filter that sees every message on the posting thread, inside the queue
// lock (so it must not post); returning true consumes the message.
class ILibSysMessageNotifier {
 public:
  virtual ~ILibSysMessageNotifier() = default;
  virtual bool LIB_ProcessMessage(const tagSystemMsg& msg) = 0;
};

// Any thread. 0 when the queue could not grow and the message was dropped
// (the caller still owns any block it carries); otherwise 1.
int AddSystemMessage(unsigned code, intptr_t p1 = 0, intptr_t p2 = 0, intptr_t p3 = 0,
                     intptr_t p4 = 0, double p5 = 0, double p6 = 0, double p7 = 0,
                     double p8 = 0);

void LIB_AddSysMessageHandler(ILibSysMessageNotifier* filter);
void LIB_RemoveSysMessageHandler(ILibSysMessageNotifier* filter);
int LIB_ProcessSysMessageHandler(const tagSystemMsg& msg);

class IAbstractVXDialog;
typedef bool (*VXSysMessageHandler)(IAbstractVXDialog* dialog, tagSystemMsg msg);

// One drain: 0 when the queue ran empty, non-zero when the handler returned
// non-zero or the exit flag is set.
int WaitSystemMessage(IAbstractVXDialog* dialog, VXSysMessageHandler handler, bool holdBack);
// The timed loop that also posts JAVA_TIMER; returns on exit or a non-zero drain.
void WaitSystemMessages(IAbstractVXDialog* dialog, VXSysMessageHandler handler, bool holdBack);

// With a dialog: runs the modal loop until the end of this run is raised.
// Each run keeps its own end, so a run nested in a handler of an outer run
// neither clears nor takes the outer run's end. With null: raises the end of
// the innermost run (how a modal window ends its loop).
int ModalProcessSystemMessages(IAbstractVXDialog* dialog);
// Raises the end of the run of that dialog, however deep it lies; nothing
// when the dialog has no run.
void EndModalRun(IAbstractVXDialog* dialog);
// The end of the innermost run; false, and nothing to set, outside any run.
bool GetModalEndFlag();
void SetModalEndFlag(bool end);

// A subsystem above the platform that acts on a code registers a receiver;
// the main and modal handlers call it on the engine thread, outside the
// queue lock. The SOCKET receiver dispatches p1 (1 OnInternet .. 5 OnClose)
// on the socket object at p2. ADD_USER and DEVICE_TOKEN receivers take over
// the malloc'ed block at p3. Null unregisters.
typedef void (*VXSystemMessageReceiver)(const tagSystemMsg& msg);
void LIB_SetSystemMessageReceiver(unsigned code, VXSystemMessageReceiver receiver);
VXSystemMessageReceiver LIB_GetSystemMessageReceiver(unsigned code);

bool SetExitMainLoop(bool exit);
bool GetExitMainLoop();
uint32_t GetTimerInterval();
// SET_TIMER_INT: values below 20 ms give 20 ms.
void SetTimerInterval(uint32_t interval);

// The code's name, or "(%d)" in one static buffer for codes without a name.
const char* _GetMessageName_(int code);
