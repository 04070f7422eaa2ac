// libFuzzer target for the companion-application exchange: arbitrary bytes
// as one message never read outside it, the camera and the route points stay
// finite, and whatever is answered is whole 32-byte answers and the end
// record. Build as for the other targets (see coord_decoder_fuzz.cpp), then:
//   build-fuzz/tests/fuzz/app_exchange_fuzz -max_total_time=20
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "mapview/navi/app_exchange.h"
#include "mapview/workspace/work_space.h"

namespace {

size_t g_answerBytes = 0;
bool g_answerShape = true;

void Answer(unsigned size, const void* data) {
  const auto* p = static_cast<const unsigned char*>(data);
  g_answerBytes += size;
  uint32_t last = 0;
  if (size >= 8) std::memcpy(&last, p + size - 8, 4);
  g_answerShape = g_answerShape && size >= 8 && (size - 8) % 32 == 0 && last == 0xFFFFFFFFu;
}

bool Finite(const jFL* p) { return !p || (std::isfinite(p->lat) && std::isfinite(p->lon)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static VxWorkSpace* ws = [] {
    auto* w = new VxWorkSpace();
    w->m_exchangeCallback = Answer;
    return w;
  }();
  static VxNaviView* view = new VxNaviView(ws);
  // The message in a block of its own size, so a read past it is caught.
  std::vector<unsigned char> block(data, data + size);
  g_answerShape = true;
  view->GetAppExchange()->HandleObtainedData(unsigned(block.size()), block.data());
  if (!g_answerShape) __builtin_trap();
  unsigned scale = 0;
  GEO_POINT centre{0, 0};
  double rotation = 0, pitch = 0;
  view->GetCamera(&scale, &centre, &rotation, &pitch);
  if (!std::isfinite(centre.lat) || !std::isfinite(centre.lon) || !std::isfinite(rotation) || !std::isfinite(pitch))
    __builtin_trap();
  const jRouteSet& set = view->GetRouteSet();
  if (!Finite(set.GetStart()) || !Finite(set.GetFinish())) __builtin_trap();
  for (const jFL& p : set.GetViaPoints())
    if (!Finite(&p)) __builtin_trap();
  return 0;
}
