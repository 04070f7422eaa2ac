// VXPanel: the base of every on-map panel, a menu page that is never run
// modally, drawn into the map frame and turning its cells' invoke names into
// pages or commands; with the registry of live panels, the shared route
// texts (VXPanelState) and the named-image copy and composition. Panels layer.
#pragma once

#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "gui/menus/menu_dialog.h"

struct VIEWPORT;
struct BMP;

// The route texts every panel shows through "navPanel_txt_*" keys.
struct VXPanelState {
  // 0: the texts refer to the finish; 1: to the next route point.
  int mode = 0;
  VXString pointFlagImage;
  bool pointFlagChanged = true;
  VXString timeToPoint = u"--:--'";
  VXString distValue;
  VXString distUnit;
  VXString speedValue;
  VXString speedUnit;
  VXString arrivalDate;
  VXString arrivalTime;
};

// Opens the quick-menu edit dialog for slot n (1-based); the dialogs above
// register it. Without one a quick-slot command only redraws.
typedef void (*VxQuickMenuEditor)(int slot);
void VxSetQuickMenuEditor(VxQuickMenuEditor editor);

class VXPanel : public CVXMenu2, public VxOwnNewDelete {
 public:
  VXPanel(void* parent, int flags, const vxchar* name);
  ~VXPanel() override;
  VXPanel(const VXPanel&) = delete;
  VXPanel& operator=(const VXPanel&) = delete;

  virtual void FInit();
  virtual void Reinit() { ClearState(); }
  // Derived panels forget their cached display values.
  virtual void ClearState() {}
  virtual bool Init();
  virtual bool Init4Draw();
  virtual void Reset();
  virtual void Draw2VP(VIEWPORT* vp);
  virtual void DrawSel2VP(VIEWPORT* vp);
  virtual bool ProcessLButtonDown(unsigned flags, const vxPoint& point);
  virtual bool ProcessLButtonUp(unsigned flags, const vxPoint& point);
  virtual bool IsSelectedItemInPoint(const vxPoint& point);
  virtual void SetPrefix(const vxchar* prefix) { m_prefix = prefix ? prefix : u""; }

  int Invoke(const vxchar* name) override;
  int InvokeMouseDown(const vxchar* name) override;
  VXString GetInvokeCommand(const vxchar* name) const;
  bool ProcessInvokeCommand(const vxchar* command);

  const VXString& GetMenuName() const { return m_currentMenu; }
  void SetMenuName(const vxchar* name) { m_currentMenu = name ? name : u""; }
  const VXString& GetPrefix() const { return m_prefix; }
  const VXString& GetLastCommand() const { return m_resultCommand; }
  bool IsInited() const { return m_inited; }
  void SetInited(bool inited) { m_inited = inited; }

  static void ReinitAll();
  static void SetInitedAll(bool inited);
  static void SetDlgRect4All(int x1, int y1, int x2, int y2);
  static void InitState();
  static void FinitState();
  static VXPanelState* GetState() { return m_pState; }
  static const vx_vector<VXPanel*>& Panels() { return _panels; }

  static bool CheckCreateViewport(int width, int height);
  static BMP* CreateBMPFromVP(const vxchar* name, int width, int height);
  static bool ChangeBMP(const vxchar* target, const vxchar* base, vx_vector<VXString>* overlays, bool flips);

  static void GenerateDistStrings(int metres, VXString& value, VXString& unit);
  static void SetMainRouteParams(int distToFinish, double speed, int timeToFinish, bool showSpeed, int distToPoint,
                                 int timeToPoint);
  static void ProcessMainRouteParams(const vxchar* cellPrefix, const vxchar* imagePrefix);
  static void SetMainDispParams(int routeType, double hdop, int jamLevel, int batteryLevel, int gsmLevel,
                                VXString& routeTypeImage, bool& routeTypeChanged, VXString& gpsImage,
                                bool& gpsChanged, VXString& jamsImage, bool& jamsChanged, VXString& batteryImage,
                                bool& batteryChanged, VXString& gsmImage, bool& gsmChanged);
  static void ProcessMainDispParams(VXString& routeTypeImage, bool& routeTypeChanged, VXString& gpsImage,
                                    bool& gpsChanged, VXString& jamsImage, bool& jamsChanged,
                                    VXString& batteryImage, bool& batteryChanged, VXString& gsmImage,
                                    bool& gsmChanged, const vxchar* cellPrefix, const vxchar* imagePrefix);

 protected:
  // The scratch viewport CheckCreateViewport grew; null before it.
  static VIEWPORT* ScratchViewport() { return s_vpTmp; }

  VXString m_prefix;

 private:
  bool RunInvoke(const VXString& command);
  bool ProcessInvokeChain(const vxchar* command, vx_vector<VXString>& chain);

  bool m_inited = false;

  static vx_vector<VXPanel*> _panels;
  static VXPanelState* m_pState;
  static VIEWPORT* s_vpTmp;
};

// The palette name, ":" and the string-table value of "@" + name; out is
// left alone for a null name.
void FormatImageName(const vxchar* name, VXString& out);
