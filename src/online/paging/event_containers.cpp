#include "online/paging/event_containers.h"

#include "foundation/time/local_clock.h"
#include "platform/command_interface.h"

void CDinPoiContainer::UpdateEventCode(int kind, int square, uint32_t stamp, const vx_vector<jFL>& points) {
  CDinPoiRect rect;
  rect.stamp = stamp;
  rect.points = points;
  squares[kind][square] = std::move(rect);
  changed[kind] = 1;
}

void CDinPoiContainer::UpdateEventCodeNoData(int kind, int square) {
  if (squares[kind].erase(square)) changed[kind] = 1;
}

void CDinPoiContainer::KillOldSquares(const std::set<int>& keep) {
  for (auto& kind : squares) {
    bool lost = false;
    for (auto it = kind.second.begin(); it != kind.second.end();) {
      if (keep.count(it->first)) {
        ++it;
        continue;
      }
      it = kind.second.erase(it);
      lost = true;
    }
    if (lost) changed[kind.first] = 1;
  }
}

void CDinPoiContainer::GetStamps(unsigned kindMask, VxArraySquareEvent& out) {
  for (int kind = 1; kind <= 7; ++kind) {
    if (!(kindMask & (1u << (kind - 1)))) {
      if (squares.erase(kind)) changed[kind] = 1;
      continue;
    }
    changed[kind] = 0;
    const Squares& known = squares[kind];
    for (const auto& square : known) out.Append(square.second.stamp, square.first, uint32_t(kind));
    if (known.empty()) out.Append(0, -1, uint32_t(kind));
  }
}

bool CDinPoiContainer::GetEventsByType(int kind, vx_vector<jFL>& out) {
  out.clear();
  int& mark = changed[kind];
  if (mark != 1) return false;
  for (const auto& square : squares[kind])
    out.insert(out.end(), square.second.points.begin(), square.second.points.end());
  mark = 0;
  return true;
}

int CDinPoiContainer::GetChanged(int kind) const {
  const auto it = changed.find(kind);
  return it == changed.end() ? 0 : it->second;
}

void CCustomPoiContainer::Add(int type, double latitude, double longitude, double expiry, const vxchar* text) {
  VXCustomPoi poi;
  poi.type = type;
  poi.latitude = latitude;
  poi.longitude = longitude;
  poi.expiry = expiry;
  poi.text = text ? text : u"";
  events.push_back(std::move(poi));
}

void CCustomPoiContainer::Update() {
  CVxCommand* controller = GetCommandProcessor();
  if (!controller) return;
  controller->ClearCustomPoi();
  for (const VXCustomPoi& poi : events)
    controller->addCustomPoi(poi.type, poi.latitude, poi.longitude, nullptr, poi.text.c_str());
  controller->RedrawAll(true);
}

void CCustomPoiContainer::CheckExpTime() {
  const double now = GetCurrentDoubleTimeUtc();
  const size_t before = events.size();
  for (size_t i = 0; i < events.size();) {
    if (events[i].expiry < now)
      events.erase(events.begin() + std::ptrdiff_t(i));
    else
      ++i;
  }
  if (events.size() != before) Update();
}
