// The route manager a navigation view makes: low memory judged from the
// memory the work space found at start, the adapters over the view and its
// work space (voice, redraw, markers, location store), the traffic-report
// queue and the view's route-point set.
#include "guidance/route_manager/route_manager.h"
#include "guidance/route_manager/route_manager_impl.h"
#include "mapdata/document/map_document.h"
#include "mapview/location/location_store.h"
#include "mapview/stores/markers_store.h"
#include "mapview/navi/navi_view.h"
#include "mapview/workspace/neighbour_services.h"
#include "mapview/workspace/work_space.h"
#include "platform/command_interface.h"
#include "routing/jams/view_jams.h"

namespace {

// The voice manager is looked up again for each sound, so a work space that has none at that
// moment simply stays silent.
class c_wave_player : public VxPlayWave, public VxOwnNewDelete {
 public:
  explicit c_wave_player(VxWorkSpace& ws) : m_ws(ws) {}
  void PlayWave(const vxchar* name, bool sync) override {
    if (VXVoiceManager* voices = m_ws.GetVoiceManager()) voices->PlayWave(name, sync);
  }

 private:
  VxWorkSpace& m_ws;
};

// The command menu covers the map: nothing to redraw under it.
class c_screen_invalidater : public CRouScreenInvalidater, public VxOwnNewDelete {
 public:
  explicit c_screen_invalidater(VxNaviView& view) : m_view(view) {}
  void InvalidateScreen() override {
    CVxCommand* controller = GetCommandProcessor();
    // Without a command processor there is no menu to ask about, and the redraw is requested.
    if (!controller || !controller->IsInCommandMenu()) m_view.RequestRedraw();
  }

 private:
  VxNaviView& m_view;
};

class c_marker_setter : public CRouMarkerSetter, public VxOwnNewDelete {
 public:
  explicit c_marker_setter(VxNaviView& view) : m_view(view) {}
  void SetMarker(const GEO_POINT& point, const vxchar* name, bool flag) override {
    // A view without a markers store drops the marker silently.
    if (VXMarkersStore* markers = m_view.GetMarkersStore()) markers->AddMarker(&point, name, flag, nullptr);
  }

 private:
  VxNaviView& m_view;
};

class c_location_positioner : public CRouLocationPositioner, public VxOwnNewDelete {
 public:
  explicit c_location_positioner(VxWorkSpace& ws) : m_ws(ws) {}
  void SetLocationPosition(const CRouteCarPos& pos) override {
    VxLocation* location = m_ws.GetLocation(nullptr);
    if (!location) return;
    // Dividing by 3.6 turns km/h into m/s, so a speed of 90 goes out as 25. The two masks differ
    // in bit 0 alone, which is set when pos.stop is.
    location->SetMeasuredLocation(pos.fix.lat, pos.fix.lon, pos.speed / 3.6, pos.course, 0, pos.hdop, 0, 0, 0, 0,
                                  pos.stop ? 0x1Fu : 0x1Eu);
  }

 private:
  VxWorkSpace& m_ws;
};

// Owns the four adapters. The pointers start out null, so deleting the holder also works when the
// view had no work space and wave and location were never made.
class c_rou_delete_after_use : public c_delete_after_use, public VxOwnNewDelete {
 public:
  ~c_rou_delete_after_use() override {
    delete wave;
    delete screen;
    delete markers;
    delete location;
  }
  c_wave_player* wave = nullptr;
  c_screen_invalidater* screen = nullptr;
  c_marker_setter* markers = nullptr;
  c_location_positioner* location = nullptr;
};

bool LowMemory(VxWorkSpace* ws) {
  // No work space means no figure to judge by, and that counts as low memory.
  if (!ws) return true;
  unsigned physical = 0, process = 0;
  ws->GetGetAvailableMemoryOnStart(physical, process);
  return VxRouteLowMemory(physical);
}

}  // namespace

// The limit is 48 MiB (50,331,648 bytes); exactly that much is no longer low.
bool VxRouteLowMemory(unsigned physicalBytes) { return physicalBytes < 0x3000000u; }

// The adapters keep plain references to the view and its work space, so both must outlive the
// adapters.
CRouteManager* VxMakeRouteManagerForView(VxNaviView& view) {
  VxWorkSpace* ws = view.GetWorkSpace();
  const bool low = LowMemory(ws);
  // The cast gives null for a missing jam manager as well as for one of another type; both cases
  // fall back to the catalog. With neither, null is returned before anything is allocated.
  auto* jams = dynamic_cast<VxViewJamManager*>(view.GetJamManager());
  VxMapCatalog* catalog = view.GetDocument() ? view.GetDocument()->GetCatalog() : nullptr;
  CRouteManagerFacade* manager = nullptr;
  if (jams)
    manager = new CRouteManagerFacade(jams->Manager(), nullptr, low);
  else if (catalog)
    manager = new CRouteManagerFacade(*catalog, nullptr, low);
  else
    return nullptr;
  CRouteManagerImpl& impl = manager->Impl();
  auto* adapters = new c_rou_delete_after_use();
  // The holder is handed over empty and filled through this pointer afterwards, so it has to stay
  // alive for the rest of the function.
  impl.SetDeleteAfterUse(adapters);
  if (ws) {
    adapters->wave = new c_wave_player(*ws);
    adapters->location = new c_location_positioner(*ws);
  }
  adapters->screen = new c_screen_invalidater(view);
  adapters->markers = new c_marker_setter(view);
  // Without a work space the wave player and the location positioner are passed on as null.
  manager->SetWavePlayer(adapters->wave);
  impl.SetScreenInvalidater(adapters->screen);
  impl.SetMarkerSetter(adapters->markers);
  impl.SetLocationPositioner(adapters->location);
  if (ws) manager->SetSrvProtData(ws->GetSrvProtHistory(), ws->GetSrvProtProcessManager());
  manager->SetRouteSet(&view.GetRouteSet());
  return manager;
}

void VxRegisterRouteManager() {
  // The factories are read, changed in one field and written back; starting from an empty struct
  // would drop those registered elsewhere, such as routeSet.
  VxNaviManagerFactories f = VxGetNaviManagerFactories();
  f.routes = VxMakeRouteManagerForView;
  VxSetNaviManagerFactories(f);
}
