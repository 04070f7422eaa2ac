// VXPointInfoProc: what a long press on the map offers before the context
// menu: deleting the route point under it, or the list of what lies near
// it (server objects, friends, the address, POIs) with their information
// and actions. Static functions only; engine thread, nested modal loops.
// Panels layer.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_types.h"
#include "foundation/storage/settings_list.h"
#include "foundation/text/wide_string.h"

struct VXActionData;
struct VXPointInfoAddrRes;
class VxSearch;
class VxDictionary;
class VxDevRecord;
class IRouteSet;
class VxDrawDinPoi;
class VxDrawDinTextPoi;
class VxDrawAdvDinPoi;

// What a tap reads of the navigation view; the real view by default, a
// test's own scene through SetTapView.
class IVXTapView {
 public:
  virtual ~IVXTapView() = default;
  // Without a view no dynamic objects or friends are listed.
  virtual bool HasView() = 0;
  virtual VxDrawDinPoi* DynamicLayer() = 0;
  virtual VxDrawDinTextPoi* TextLayer() = 0;
  virtual VxDrawAdvDinPoi* AdvertLayer() = 0;
  virtual IRouteSet* RouteSet() = 0;
  // The cross shown at the point for one frame.
  virtual void MarkPoint(const tagPOINT& point) = 0;
  virtual void RouteSetterAltered() = 0;
};

// The dialogs a tap opens; the real modal dialogs by default. Each returns
// the dialog's close code and its result text.
class IVXTapDialogs {
 public:
  virtual ~IVXTapDialogs() = default;
  // The point list; focused is the focused entry's position, -1 none.
  virtual int RunList(const vxchar* layout, VXSetingsList& list, VXString& command, int& focused) = 0;
  virtual int RunPoiInfo(const vxchar* layout, VxSearch* index, uint32_t poi, VXString& command) = 0;
  virtual int RunAdvInfo(const vxchar* layout, uint32_t code, const jFL& point, VXString& command) = 0;
  // The short action menu: true when left with "menu_back".
  virtual bool RunActions(VXActionData& data, VxSearch* index, const vxchar* layout) = 0;
};

class VXPointInfoProc {
 public:
  VXPointInfoProc() = delete;

  static int32_t POINT_INFO_MAX_POI_NUM;
  static int32_t POINT_INFO_MAX_DPOI_NUM;
  static int32_t POINT_INFO_MAX_SCALE;
  static int32_t ROUTE_INFO_MAX_SCALE;
  // Millimetres on the screen a tap may miss by; pixels without a device.
  static constexpr double kTapMillimetres = 7.0;
  static constexpr int kTapPixels = 7;
  // The entries' tags.
  static constexpr int kTagDynamic = -2, kTagAddress = -1, kTagPoi = 1;

  static bool CanShowRouteInfo();
  static bool CanShowPointInfo();
  // Half the tap tolerance in pixels, and the ground metres it spans at
  // the point.
  static int TapHalfPixels();
  static double TapRadius(const tagPOINT& point);

  static bool ProcessRouteInfo(tagPOINT point);
  static bool ProcessPointInfo(tagPOINT point);
  static void Move2Point(jFL* geo, tagPOINT* screen);
  static void RestorePosition();
  // True when the user went back.
  static bool ProcessPointInfoActionDlg(VXActionData& data, VxSearch* index, const vxchar* layout);
  static bool ProcessAdvPointInfoActionDlg(VXActionData& data, const vxchar* layout);

  // Null restores the real ones.
  static void SetTapView(IVXTapView* view);
  static void SetTapDialogs(IVXTapDialogs* dialogs);
  static IVXTapView* TapView();
  static IVXTapDialogs* TapDialogs();
  // The panel controller's route then point information, as it asks them.
  static void Register();
};

void FillActionDataByAddr(VXPointInfoAddrRes& address, VXActionData& data);
void FillActionDataByPOI(unsigned poiIndex, VxSearch* index, VxDictionary* dict, VXActionData& data);
