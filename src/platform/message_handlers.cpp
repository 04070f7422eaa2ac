// What the engine thread does with each message, in the main loop and in a
// modal dialog's nested loop.
#include "platform/message_handlers.h"

#include <cstdlib>

#include "foundation/runtime/process_manager.h"
#include "foundation/time/tick_clock.h"
#include "platform/command_interface.h"
#include "platform/key_map.h"
#include "platform/modal_dialog.h"
#include "platform/view_services.h"

namespace {

int g_libWidth = 0;
int g_libHeight = 0;
VxScreenResetHook g_screenReset = nullptr;
VxShutdownHook g_shutdown = nullptr;
VxResizeAllDialogs g_resizeAll = nullptr;

void Receive(const tagSystemMsg& msg) {
  if (VXSystemMessageReceiver receiver = LIB_GetSystemMessageReceiver(msg.code)) receiver(msg);
}

void Render() {
  if (IVxNaviViewInput* view = VxGetNaviViewInput()) view->Render(3, 1, static_cast<unsigned>(-1));
}

// The block at p3 belongs to the receiver; without one nobody else frees it.
void ReceiveOwnedText(const tagSystemMsg& msg) {
  if (LIB_GetSystemMessageReceiver(msg.code)) {
    Receive(msg);
  } else {
    std::free(reinterpret_cast<void*>(msg.p3));
  }
}

// The block at p1 is freed here once the receiver returns, so a receiver must copy what it wants
// to keep. A null block or a length of zero or less skips the receiver but still reaches free,
// which accepts null.
void ReceiveObtained(const tagSystemMsg& msg) {
  if (msg.p1 != 0 && msg.p2 > 0) Receive(msg);
  std::free(reinterpret_cast<void*>(msg.p1));
}

void OnGps(const tagSystemMsg& msg) {
  IVxWorkSpaceServices* workSpace = VxGetWorkSpaceServices();
  IVxTrackStore* track = workSpace ? workSpace->GetTrackProc() : nullptr;
  // Coordinates are dropped while there is no workspace or track store. Only the lowest bit of p3
  // is passed on, so 3 arrives as 1.
  if (track) {
    track->AddCoords(msg.p5, msg.p6, static_cast<float>(msg.p1), static_cast<int>(msg.p2),
                     static_cast<int>(msg.p3 & 1));
  }
}

// The codes both loops handle alike; false when the code is not one of them.
bool SharedHandler(const tagSystemMsg& msg) {
  CVxCommand& controller = *GetCommandProcessor();
  switch (msg.code) {
    case SOCKET: case CLOSE_OPENGL: Receive(msg); return true;
    case SAVESETTINGS: controller.SaveSettings(true); return true;
    case ONGPS: OnGps(msg); return true;
    case MUTE: controller.SetPlaySounds(msg.p1 == 0); return true;
    case SHOWPOPUP: controller.SetShowPopupWindow(msg.p1 != 0 ? 2 : 0); return true;
    case PHONELINESTATE: controller.SetPhoneLineState(static_cast<int>(msg.p1)); return true;
    case BATTERYSTATE: controller.SetPowerState(static_cast<int>(msg.p1), msg.p2 != 0); return true;
    case SET_TIMER_INT: SetTimerInterval(static_cast<uint32_t>(msg.p1)); return true;
    case ADD_USER: case DEVICE_TOKEN: ReceiveOwnedText(msg); return true;
    case OBTAIN_DATA: case OBTAIN_STRING: ReceiveObtained(msg); return true;
    // Reached from the modal loop only: LibMainHandler takes this code earlier, to reset the menu
    // memory as well.
    case RESETMEMORY: Receive(msg); return true;  // the map catalog's three resets
    case SHUTDOWN: SetExitMainLoop(true); return true;
    default: return false;
  }
}

// Key 69 leaves the program before the hot keys are asked, so no binding can take it over. A hot
// key that reports success keeps the key from the view.
void MainKeyDown(const tagSystemMsg& msg) {
  unsigned key = static_cast<unsigned>(msg.p1);
  if (key == 69) {
    LibExitProgramMessage();
    return;
  }
  if (GetCommandProcessor()->ExecuteHotKey(key)) return;
  if (IVxNaviViewInput* view = VxGetNaviViewInput()) view->KeyDown(GetKeyVxAction(key), key);
}

// The two low bits of p1 are independent: 1 refreshes the strings, 2 changes the language, and 3
// does both in that order.
void MainStatusIcons(const tagSystemMsg& msg) {
  if (msg.p1 & 1) {
    Receive(msg);  // the language manager's three icon strings
    Render();
  }
  if (msg.p1 & 2) {
    GetCommandProcessor()->SetLanguage(static_cast<int>(msg.p5));
    GetCommandProcessor()->OnMenuExit();
  }
}

// A width or height of zero or less changes nothing, and the false result keeps ModalScreenSize
// from laying out its dialog again.
bool ScreenSizeGiven(const tagSystemMsg& msg, int modal) {
  if (msg.p1 <= 0 || msg.p2 <= 0) return false;
  Receive(msg);  // the host hand-over's own copy of the screen size
  LibChangeScreenSize(static_cast<int>(msg.p1), static_cast<int>(msg.p2), modal);
  Render();
  return true;
}

void MainView(const tagSystemMsg& msg, IVxNaviViewInput* view) {
  int x = static_cast<int>(msg.p1), y = static_cast<int>(msg.p2);
  switch (msg.code) {
    case KEY_UP: view->KeyUp(GetKeyVxAction(static_cast<unsigned>(msg.p1)), static_cast<unsigned>(msg.p1)); break;
    case MOUSE_DOWN: view->LButtonDown(x, y); break;
    case MOUSE_UP: view->LButtonUp(x, y); break;
    case MOUSE_MOVE: view->MouseMove(x, y); break;
    case GEST_INIT:
      if (msg.p1 == 1) {
        view->GestureStop();
        view->Render(3, 1, static_cast<unsigned>(-1));
      } else {
        view->GestureStart();
      }
      break;
    case GEST_CHANGE:
      view->GestureChange(x, y, msg.p5, msg.p6);
      view->Render(1, 1, static_cast<unsigned>(-1));
      break;
    case REDRAW: view->Render(3, 1, static_cast<unsigned>(-1)); break;
    case SET_SLEEP_STATE: view->SetProcState(msg.p1 != 0); break;
    default: break;
  }
}

void ModalInput(const tagSystemMsg& msg, IAbstractVXDialog* dialog) {
  int x = static_cast<int>(msg.p1), y = static_cast<int>(msg.p2);
  switch (msg.code) {
    case KEY_DOWN: {
      unsigned key = GetKeyPressChar(static_cast<unsigned>(msg.p1));
      if (key == 0) {
        dialog->Paint();
      } else {
        dialog->KeyDown(static_cast<int>(key), 0, 0);
      }
      break;
    }
    case KEY_PRESS: dialog->KeyPress(x); break;
    case MOUSE_DOWN: dialog->LButtonDown(1, x, y); break;
    case MOUSE_UP: dialog->LButtonUp(1, x, y); break;
    case MOUSE_MOVE: dialog->MouseMove(1, x, y); break;
    case REDRAW: dialog->Paint(); break;
    default: break;
  }
}

// The main handler's timer branch does not see messages taken by a modal loop, so the protocols
// are driven from here, with the same tick value as the dialog.
void ModalTimer(IAbstractVXDialog* dialog) {
  uint32_t now = VXGetTickCount();
  IVxWorkSpaceServices* workSpace = VxGetWorkSpaceServices();
  if (VXProcessManager* protocols = workSpace ? workSpace->GetProcessManager() : nullptr) {
    protocols->TimerFunc(now);
  }
  dialog->ProcessTimers(now);
}

void ModalStatusIcons(const tagSystemMsg& msg, IAbstractVXDialog* dialog) {
  if (msg.p1 & 1) Receive(msg);
  if (msg.p1 & 2) {
    dialog->Close(2);
    // LibModalHandler returns this flag only after the message is handled, so the language change
    // and the menu exit below still complete.
    SetModalEndFlag(true);
    GetCommandProcessor()->SetLanguage(static_cast<int>(msg.p5));
    GetCommandProcessor()->OnMenuExit();
  }
}

void ModalScreenSize(const tagSystemMsg& msg, IAbstractVXDialog* dialog) {
  if (!ScreenSizeGiven(msg, 1)) return;
  // ScreenSizeGiven has already stored the new size, so the hook and the dialog both work with it.
  if (g_resizeAll) g_resizeAll();
  dialog->ReInitAfterResize();
  dialog->Paint();
}

void ModalOwnCodes(const tagSystemMsg& msg, IAbstractVXDialog* dialog) {
  switch (msg.code) {
    case CLOSE_ACTIVE_DLG:
      dialog->Close(2);
      SetModalEndFlag(true);
      break;
    case JAVA_TIMER: ModalTimer(dialog); break;
    case STATUS_ICONS: ModalStatusIcons(msg, dialog); break;
    case SCREEN_SIZE: ModalScreenSize(msg, dialog); break;
    default: ModalInput(msg, dialog); break;
  }
}

}  // namespace

// The main loop's own reactions come first, then the shared ones, and what remains goes to the
// view if there is one. Only SHUTDOWN gives true; leaving by key 69 sets the exit flag and returns
// false.
bool LibMainHandler(IAbstractVXDialog*, tagSystemMsg msg) {
  switch (msg.code) {
    case KEY_DOWN: MainKeyDown(msg); return false;
    case JAVA_TIMER:
      if (IVxWorkSpaceServices* workSpace = VxGetWorkSpaceServices()) workSpace->OnTimer();
      GetCommandProcessor()->OnTimer();
      return false;
    case STATUS_ICONS: MainStatusIcons(msg); return false;
    case RESETMEMORY:
      Receive(msg);
      GetCommandProcessor()->ResetMenuMememory(true);
      return false;
    case SCREEN_SIZE: ScreenSizeGiven(msg, 0); return false;
    default: break;
  }
  if (SharedHandler(msg)) return msg.code == SHUTDOWN;
  if (IVxNaviViewInput* view = VxGetNaviViewInput()) MainView(msg, view);
  return false;
}

bool LibModalHandler(IAbstractVXDialog* dialog, tagSystemMsg msg) {
  if (!dialog) return GetModalEndFlag();
  // Delivered data can change what the dialog shows, so these two codes are followed by a repaint;
  // the other shared codes are not.
  if (msg.code == OBTAIN_DATA || msg.code == OBTAIN_STRING) {
    SharedHandler(msg);
    dialog->Paint();
  } else if (!SharedHandler(msg)) {
    ModalOwnCodes(msg, dialog);
  }
  // Read after the handling, so an end requested by this very message counts. Runs nested inside
  // the handling are unlinked by then.
  return GetModalEndFlag();
}

namespace {

// The modal runs under way, innermost first; each lives on its loop's stack.
struct ModalRun {
  IAbstractVXDialog* dialog;
  bool end;
  ModalRun* outer;
};
ModalRun* g_innermostRun = nullptr;

// Links a run for the length of a block and unlinks it on the way out. Scopes must end in the
// reverse order of their start, as stack objects do, and copying is barred because the list holds
// the address of m_run.
class ModalRunScope {
 public:
  explicit ModalRunScope(IAbstractVXDialog* dialog) : m_run{dialog, false, g_innermostRun} { g_innermostRun = &m_run; }
  ~ModalRunScope() { g_innermostRun = m_run.outer; }
  ModalRunScope(const ModalRunScope&) = delete;
  ModalRunScope& operator=(const ModalRunScope&) = delete;

 private:
  ModalRun m_run;
};

}  // namespace

bool GetModalEndFlag() { return g_innermostRun && g_innermostRun->end; }

void SetModalEndFlag(bool end) {
  if (g_innermostRun) g_innermostRun->end = end;
}

// The dialog need not be the innermost. If A has opened B, ending A marks only A's run: B's loop
// goes on, and A's flag is seen once B's scope has put A back at the head.
void EndModalRun(IAbstractVXDialog* dialog) {
  for (ModalRun* run = g_innermostRun; run; run = run->outer)
    if (run->dialog == dialog) run->end = true;
}

int ModalProcessSystemMessages(IAbstractVXDialog* dialog) {
  // Without a dialog no run starts; the end request goes to the innermost run, if there is one.
  if (!dialog) {
    SetModalEndFlag(true);
    return 1;
  }
  // Must be linked before the wait, since LibModalHandler reads the innermost run's flag. A new
  // run starts with false, whatever the outer run holds.
  ModalRunScope run(dialog);
  WaitSystemMessages(dialog, LibModalHandler, false);
  return 1;
}

// Does a single wait per call. 1 means the exit flag was set during this call; a call that finds
// it already set returns 0 without waiting.
int LibProcess() {
  if (GetExitMainLoop()) return 0;
  WaitSystemMessage(nullptr, LibMainHandler, false);
  return GetExitMainLoop() ? 1 : 0;
}

void LibMainLoop() {
  WaitSystemMessages(nullptr, LibMainHandler, false);
  // Runs once the loop has ended; LibProcess does not call this hook.
  if (g_shutdown) g_shutdown();
}

void LibExitProgramMessage() {
  GetCommandProcessor()->SetScreenMessage(u"@mess_exit");
  SetExitMainLoop(true);
}

int LibSetScreenSize(int width, int height) {
  g_libWidth = width;
  g_libHeight = height;
  return 1;
}

int LibGetScreenWidth() { return g_libWidth; }
int LibGetScreenHeight() { return g_libHeight; }

// The size is stored before the hook runs, so the hook can read it through LibGetScreenWidth and
// LibGetScreenHeight. The third argument, the modal mark from ScreenSizeGiven, has no effect here.
int LibChangeScreenSize(int width, int height, int) {
  if (!LibSetScreenSize(width, height)) return 0;
  if (g_screenReset) g_screenReset(width, height);
  return 1;
}

void VxSetScreenResetHook(VxScreenResetHook hook) { g_screenReset = hook; }
void VxSetShutdownHook(VxShutdownHook hook) { g_shutdown = hook; }
void VxSetResizeAllDialogs(VxResizeAllDialogs resizeAll) { g_resizeAll = resizeAll; }
