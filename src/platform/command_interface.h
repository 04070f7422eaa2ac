// The controller as the lower layers see it: one class whose operations the
// controller overrides, and the registered instance. Platform layer; the
// controller registers its object at start-up, tests register their own.
#pragma once

#include "foundation/vx_types.h"

class VXProcessManager;

class CVxCommand {
 public:
  virtual ~CVxCommand();
  // Copies the user's maps folder into buffer (at least 256 units) and
  // returns it. The default has no stored choice and gives the platform's
  // default maps folder.
  virtual vxchar* GetMapsDir(vxchar* buffer);

  // --- operations the message handlers and host entry points call ---
  // Saves the settings and the other subsystems' state; the controller
  // overrides it, the base has nothing to save.
  virtual void SaveSettings(bool /*flush*/) {}
  // Non-zero when the key was a hot key and was handled; none are defined here.
  virtual int ExecuteHotKey(unsigned /*key*/) { return 0; }
  virtual void OnTimer() {}
  virtual void SetPlaySounds(bool /*play*/) {}
  virtual void SetShowPopupWindow(int /*mode*/) {}
  virtual void SetLanguage(int /*language*/) {}
  // The index of the user's language; the controller keeps it.
  virtual unsigned GetLanguage() { return 0; }
  virtual void OnMenuExit() {}
  virtual void SetPhoneLineState(int /*level*/) {}
  virtual void SetPowerState(int /*level*/, bool /*charging*/) {}
  virtual void ResetMenuMememory(bool /*all*/) {}
  // Shows a language-pack message such as "@mess_exit".
  virtual void SetScreenMessage(const vxchar* /*text*/) {}
  // The GPS receiver could not be opened.
  virtual void SetSayUnable2COMopen(bool /*failed*/) {}

  // Start-up and shutdown. Operations whose real work is the controller's
  // do nothing here; flags are kept so the getters answer what was set.
  virtual void SetLogin(const vxchar*) {}
  virtual void SetPassword(const vxchar*) {}
  virtual void Set3D(bool) {}
  virtual void SetShowDPOI(int) {}
  virtual void SetPagingActive(bool) {}
  virtual void SetAtlasChanged(bool changed) { m_atlasChanged = changed; }
  virtual bool IsAtlasChanged() { return m_atlasChanged; }
  virtual void InitMapCatalogNotifier() {}
  virtual void LoadVXHotKeys() {}
  // The number of hot keys defined; the hardware keys are taken only then.
  virtual int GetHotKeyCount() { return 0; }
  virtual void OpenHWKeysInput() {}
  virtual void CloseHWKeysInput() {}
  virtual void InitRoutePresses() {}
  virtual void LoadSettings() {}
  virtual void UpdateNavPanelType() {}
  virtual void SetNeedDrawMap(bool need) { m_needDrawMap = need; }
  virtual bool GetNeedDrawMap() { return m_needDrawMap; }
  virtual int GetAudioStream() { return m_audioStream; }
  virtual void SetAudioStream(int stream) { m_audioStream = stream; }
  virtual void Initialize() {}
  virtual void SetFirstRun(bool) {}
  virtual bool GetAutoStartGPS() { return false; }
  virtual void SetGPS(bool) {}
  virtual void SetProgramLoaded(bool loaded) { m_programLoaded = loaded; }
  virtual bool GetProgramLoaded() { return m_programLoaded; }
  virtual int GetStartMenu() { return 0; }
  virtual int CommandMenu(void* /*parent*/, const vxchar* /*name*/) { return 0; }
  virtual void UpLoadMapsIfMapFolderIsEmpty() {}
  virtual void CheckRouteCardUpdate() {}
  // Platform services.
  virtual int GetPauseGPS() { return 0; }
  virtual int OnDefault(bool /*ask*/) { return 0; }
  virtual void SetSelectChart2Find(bool on) { m_selectChart2Find = on; }
  virtual bool GetSelectChart2Find() { return m_selectChart2Find; }
  virtual void SetPlayTick(bool on) { m_playTick = on; }
  virtual bool GetPlayTick() { return m_playTick; }

  // --- the controller's periodic jobs ---
  // The program's manager of periodic jobs; the controller names it.
  virtual VXProcessManager* GetProcessManager() { return nullptr; }
  // The trip computer: started as a job of GetProcessManager() (every 100 ms,
  // from the current tick, with the counters of "roadcomp.dat"), and saved
  // there. The map view registers the computer they work on
  // (VxSetRoadCompHooks); without it they do nothing.
  virtual void InitRoadComp();
  virtual void CloseRoadComp();

  // --- operations the map view's services call ---
  // The car position (degrees) and speed the view holds; false while the
  // view has no car location, as without a view.
  virtual bool GetLastCarData(double& /*latitude*/, double& /*longitude*/, double& /*speed*/) {
    return false;
  }

 private:
  bool m_playTick = true;
  int m_audioStream = 2;
  bool m_atlasChanged = false;
  bool m_programLoaded = false;
  bool m_needDrawMap = true;
  bool m_selectChart2Find = true;
};

// What InitRoadComp and CloseRoadComp do with the trip computer, which lives
// in the map view; null clears them.
struct VxRoadCompHooks {
  void (*init)(VXProcessManager* manager);
  int (*close)();
};
void VxSetRoadCompHooks(const VxRoadCompHooks* hooks);

// The registered controller, or, when none is registered, the platform's
// own CAndroidCommand (made on the first call, kept to process exit).
CVxCommand* GetCommandProcessor();
// Null returns to the default. The caller keeps ownership.
void VxSetCommandProcessor(CVxCommand* command);
