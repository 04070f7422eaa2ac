// VxNaviView::VxAppExchange: the requests another application on the
// device hands the engine as records (move the camera, make a route between
// two points or through a list, clear it, show or hide the map) and the
// answers sent back through the host's exchange callback; switched on by
// the loose file "AppExchange.xml". Map view layer; engine thread.
#pragma once

#include <cstdint>
#include <vector>

#include "mapview/navi/navi_view.h"

// Record types of the exchange (both directions): u32 type, u32 length of
// the whole record, the payload; little-endian, doubles IEEE-754, degrees.
enum VxExchangeRecord : uint32_t {
  kVxExchangeCamera = 1,
  kVxExchangeRoute = 2,
  kVxExchangeRouteAnswer = 3,
  kVxExchangeRoutePoints = 4,
  kVxExchangeClearRoute = 5,
  kVxExchangeShow = 6,
  kVxExchangeHide = 7,
  kVxExchangeEnd = 0xFFFFFFFFu,
};

// The host side of the exchange: the callback the answers go to (held by
// the work space; null: nothing is sent) and the command stream "Minimize"
// and "Maximize" go to. The shell registers both at start-up.
typedef void (*VxExchangeCallback)(unsigned size, const void* data);
void VxSetExchangeCommandSink(void (*sink)(const char* command));

class VxNaviView::VxAppExchange : public VxOwnNewDelete {
 public:
  explicit VxAppExchange(VxNaviView* view);
  int IsActivated() const { return m_activate; }
  // Once at start-up: with the flag set and a callback, the exchange is
  // switched on (1); otherwise 0.
  int Start();
  void SwitchOnExchangeApp();
  // The requests of one message, under the exchange mutex. The bytes are
  // outside data: a record is read only within the size given.
  void HandleObtainedData(unsigned size, const void* data);

 private:
  void camera(const unsigned char* p);
  void route(const unsigned char* p, std::vector<unsigned char>& answers);
  void routePoints(const unsigned char* p, uint32_t length);
  void clearRoute();
  void send(const std::vector<unsigned char>& message);
  VxExchangeCallback callback() const;

  VxNaviView* m_view;
  unsigned m_activate = 0;
};
