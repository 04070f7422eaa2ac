// The paging client's handlers of the codes that bring events, event
// squares, advertising-POI information, stored data, custom events, news
// and taxi tariffs: each picks its parameters out of the record and hands
// them to the controller or to the container that keeps them.
#include <cstring>

#include "controller/info_shower.h"
#include "foundation/storage/bin_stream.h"
#include "foundation/time/local_clock.h"
#include "online/messaging/le_words.h"
#include "online/paging/adv_poi_statistic.h"
#include "online/paging/paging_client.h"
#include "online/paging/paging_params.h"
#include "online/taxi/taxi_order_man.h"
#include "platform/command_interface.h"

namespace {

using VxPagingParams::AnyTextOf;
using VxPagingParams::Array;
using VxPagingParams::ArrayOf;
using VxPagingParams::Blob;
using VxPagingParams::BlobOf;
using VxPagingParams::WideOf;

constexpr double kEventRadiansPerDegree = 0.017453292519943295;
constexpr int32_t kIgnoreFlag = 2;
constexpr unsigned kNewsType = 11;
// The records of the square blocks and of the point lists.
constexpr uint32_t kSquareRecordSize = 12;
constexpr uint32_t kAdvGroupSize = 16, kAdvPointSize = 8;
constexpr uint32_t kPointElementSize = 16;

// Square blocks are read record by record: an array of another element
// size would be read past its end.
bool IsSized(const Array &a, uint32_t size) { return !a.present || a.size == size; }

bool IsSquareArray(const Array &a) { return IsSized(a, kSquareRecordSize); }

unsigned char *Mutable(const unsigned char *p) {
  return const_cast<unsigned char *>(p);
}

void RedrawAll() { GetCommandProcessor()->RedrawAll(true); }

} // namespace

bool VXPagingClientImpl::IsEventKind(int kind) const {
  // The kind's bit number wraps at a byte; bits past the mask are unset.
  const unsigned bit = (unsigned(kind) - 1u) & 0xFFu;
  return bit < 32 && (m_typeMask >> bit & 1u);
}

void VXPagingClientImpl::ProcessEvents(unsigned count, VXMS_PARAM *params) {
  int32_t kind = 0, flags = 0;
  vx_vector<jFL> points;
  for (unsigned i = 0; i < count; ++i) {
    const VXMS_PARAM &p = params[i];
    if (p.id == 8)
      flags = p.value.i;
    if (p.id == 6)
      kind = p.value.i;
    if (p.id != 18)
      continue;
    const Array a = ArrayOf(p);
    // Elements are two doubles: a smaller element would be read past
    // the array.
    if (!a.present || a.size < kPointElementSize)
      continue;
    for (uint32_t k = 0; k < a.count; ++k) {
      double lat, lon;
      std::memcpy(&lat, a.data + uint64_t(kPointElementSize) * k, 8);
      std::memcpy(&lon, a.data + uint64_t(kPointElementSize) * k + 8, 8);
      points.push_back(
          jFL{lat * kEventRadiansPerDegree, lon * kEventRadiansPerDegree});
    }
  }
  if ((flags & kIgnoreFlag) || !IsEventKind(kind))
    return;
  GetCommandProcessor()->SetDinEvents(kind, points);
  RedrawAll();
}

void VXPagingClientImpl::ProcessDateEvents(unsigned count, VXMS_PARAM *params) {
  bool has2 = false, has3 = false;
  int32_t kind = 0, flags = 0;
  vx_vector<Array> arrays;
  VXString notice;
  for (unsigned i = 0; i < count; ++i) {
    const VXMS_PARAM &p = params[i];
    has2 = has2 || p.id == 2;
    has3 = has3 || p.id == 3;
    if (p.id == 6)
      kind = p.value.i;
    if (p.id == 8)
      flags = p.value.i;
    if (p.id == 29)
      notice += AnyTextOf(p);
    const Array a = p.id == 18 ? ArrayOf(p) : Array();
    if (a.present)
      arrays.push_back(a);
  }
  if (!notice.empty() && has2 && has3) {
    GetCommandProcessor()->UpdateMap();
    return;
  }
  if ((flags & kIgnoreFlag) || !IsEventKind(kind))
    return;
  for (size_t k = 0; k < arrays.size(); ++k) {
    const Array &a = arrays[k];
    // The provider checked size x count against the body in 64 bits; a
    // product past 32 bits is no block the layer could take.
    const uint64_t bytes = uint64_t(a.size) * a.count;
    if (bytes > 0xFFFFFFFFu)
      continue;
    GetCommandProcessor()->SetDinEvents(kind, Mutable(a.data), a.count,
                                        unsigned(bytes), k == 0);
  }
  if (!arrays.empty())
    RedrawAll();
}

void VXPagingClientImpl::ProcessSquareDateEvents(unsigned count,
                                                 VXMS_PARAM *params) {
  Array heads, points;
  for (unsigned i = 0; i < count; ++i) {
    if (params[i].id == 23)
      heads = ArrayOf(params[i]);
    if (params[i].id == 24)
      points = ArrayOf(params[i]);
  }
  if (!IsSquareArray(heads) || !IsSquareArray(points))
    return;
  GetCommandProcessor()->SetDinEvents(Mutable(heads.data), heads.count,
                                      Mutable(points.data), points.count);
}

void VXPagingClientImpl::ProcessSquareEvents(unsigned count,
                                             VXMS_PARAM *params) {
  Array heads, points;
  bool has66 = false;
  int32_t v66 = 0;
  for (unsigned i = 0; i < count; ++i) {
    const VXMS_PARAM &p = params[i];
    if (p.id == 23)
      heads = ArrayOf(p);
    if (p.id == 24)
      points = ArrayOf(p);
    if (p.id == 66)
      has66 = true, v66 = p.value.i;
  }
  // The advertising layer reads 16 bytes a group and 8 a point: arrays of
  // any other element size would be read past their end.
  if (has66 && v66 == 3 && IsSized(heads, kAdvGroupSize) && IsSized(points, kAdvPointSize))
    GetCommandProcessor()->SetAdvDinEvents(Mutable(heads.data), heads.count,
                                           Mutable(points.data), points.count);
  RedrawAll();
}

void VXPagingClientImpl::ProcessSquareTextEvents(unsigned count,
                                                 VXMS_PARAM *params) {
  Blob texts;
  Array heads;
  for (unsigned i = 0; i < count; ++i) {
    if (params[i].id == 20)
      texts = BlobOf(params[i]);
    if (params[i].id == 23)
      heads = ArrayOf(params[i]);
  }
  // The blob opens with two words; a shorter one carries no texts.
  if (!texts.present || texts.length < 8 || !IsSquareArray(heads))
    return;
  // a is the byte length of the texts that follow, b their record count:
  // the layer reads a bytes, never more than are there.
  const uint32_t a = VxMsGetU32(texts.data), b = VxMsGetU32(texts.data + 4);
  if (a > texts.length - 8)
    return;
  GetCommandProcessor()->SetDinTextEvents(Mutable(heads.data), heads.count,
                                          Mutable(texts.data + 8), b, a);
}

void VXPagingClientImpl::ProcessTextEvents(unsigned count, VXMS_PARAM *params) {
  int32_t flags = 0, v64 = 0;
  for (unsigned i = 0; i < count; ++i) {
    if (params[i].id == 8)
      flags = params[i].value.i;
    if (params[i].id == 64)
      v64 = params[i].value.i;
  }
  if (v64 != 0 && !(flags & kIgnoreFlag))
    RedrawAll();
}

void VXPagingClientImpl::ProcessBinaryData(unsigned count, VXMS_PARAM *params) {
  Blob data;
  VXString owner, name;
  for (unsigned i = 0; i < count; ++i) {
    const VXMS_PARAM &p = params[i];
    if (p.id == 20)
      data = BlobOf(p);
    if (p.id == 29)
      owner = AnyTextOf(p);
    if (p.id == 7)
      name = AnyTextOf(p);
  }
  GetCommandProcessor()->ProcessBinaryData(owner.c_str(), name.c_str(),
                                           data.data, data.length);
}

void VXPagingClientImpl::ProcessProfile(unsigned, VXMS_PARAM *) {}

void VXPagingClientImpl::ProcessAddCustomEvent(unsigned count,
                                               VXMS_PARAM *params) {
  VXString login;
  double lat = 0.0, lon = 0.0;
  int32_t minutes = 5, type = 0;
  const vxchar *text = nullptr;
  for (unsigned i = 0; i < count; ++i) {
    const VXMS_PARAM &p = params[i];
    if (p.id == 1)
      login = AnyTextOf(p);
    if (p.id == 2)
      lat = p.value.d;
    if (p.id == 3)
      lon = p.value.d;
    if (p.id == 5)
      minutes = p.value.i;
    if (p.id == 6)
      type = p.value.i;
    if (p.id == 7)
      text = WideOf(p);
  }
  const double now = GetCurrentDoubleTimeUtc();
  if (m_historyListener)
    m_historyListener->OnMessage(now, 18, login.c_str(), text, false);
  m_customPoi.Add(type, lat, lon, now + minutes / 1440.0, text);
  m_customPoi.Update();
}

void VXPagingClientImpl::ProcessNews(unsigned count, VXMS_PARAM *params) {
  if (!IsMessagesType(kNewsType))
    return;
  vx_vector<NewsRecord> news;
  for (unsigned i = 0; i < count; ++i) {
    const Blob b = params[i].id == 20 ? BlobOf(params[i]) : Blob();
    if (!b.present || b.length == 0)
      continue;
    VxIo::CBinStreamReadMemBuf s(b.data, b.length);
    uint64_t unused = 0;
    news.clear();
    if (VxIo::ReadLE(s, unused, 4))
      VxIo::ReadNewsArray(s, news);
  }
  if (news.empty())
    return;
  m_lastNewsTime = news.back().time;
  GetInfoShower()->SetData(news);
}

void VXPagingClientImpl::ProcessTaxiTarif(unsigned count, VXMS_PARAM *params) {
  int32_t type = 0, minimum = 0, included = 0, perKm = 0;
  const vxchar *name = nullptr;
  for (unsigned i = 0; i < count; ++i) {
    const VXMS_PARAM &p = params[i];
    if (p.id == 66)
      type = p.value.i;
    if (p.id == 44)
      minimum = p.value.i;
    if (p.id == 45)
      included = p.value.i;
    if (p.id == 46)
      perKm = p.value.i;
    if (p.id == 30)
      name = WideOf(p);
  }
  GetTaxiUserMan()->AddTarif(type, minimum, included, perKm, name);
}

namespace {

// What a code-49 record carries; an absent int by reference is null.
struct AdvInfo {
  bool hasCode = false, hasMask = false, hasDescrTime = false;
  int32_t code = 0, id8 = 0, mask = 0, descrTime = 0;
  uint32_t changeIndex = 0xFFFFFFFF;
  const vxchar *text30 = nullptr;
  const vxchar *text7 = nullptr;
  Blob picture67, picture68, attrs;
  int32_t ints[3] = {};
  int32_t *refs[3] = {};
};

AdvInfo ReadAdvInfo(unsigned count, VXMS_PARAM *params) {
  AdvInfo a;
  for (unsigned i = 0; i < count; ++i) {
    const VXMS_PARAM &p = params[i];
    if (p.id == 6)
      a.hasCode = true, a.code = p.value.i;
    if (p.id == 21)
      a.changeIndex = uint32_t(p.value.i);
    if (p.id == 30)
      a.text30 = WideOf(p);
    if (p.id == 7)
      a.text7 = WideOf(p);
    if (p.id == 8)
      a.id8 = p.value.i;
    if (p.id == 67)
      a.picture67 = BlobOf(p);
    if (p.id == 68)
      a.picture68 = BlobOf(p);
    if (p.id == 20)
      a.attrs = BlobOf(p);
    if (p.id == 66)
      a.hasMask = true, a.mask = p.value.i;
    if (p.id == 72)
      a.hasDescrTime = true, a.descrTime = p.value.i;
    if (p.id >= 69 && p.id <= 71) {
      a.ints[p.id - 69] = p.value.i;
      a.refs[p.id - 69] = &a.ints[p.id - 69];
    }
  }
  return a;
}

} // namespace

void VXPagingClientImpl::ProcessAdvDPoiInfo(unsigned count,
                                            VXMS_PARAM *params) {
  AdvInfo a = ReadAdvInfo(count, params);
  if (a.hasDescrTime)
    GetAdvStat().SetDescrTime(unsigned(a.descrTime));
  if (!a.hasCode)
    return;
  CVxCommand *c = GetCommandProcessor();
  if (!a.hasMask) {
    c->SetAdvDinEventsInfo(a.code, a.changeIndex, a.text30, a.text7,
                           unsigned(a.id8), Mutable(a.picture67.data),
                           a.picture67.length, Mutable(a.picture68.data),
                           a.picture68.length, a.refs[0], a.refs[1], a.refs[2]);
  } else {
    if ((a.mask & 1) && a.picture67.present)
      c->SetAdvDinEventsInfo(a.code, Mutable(a.picture67.data),
                             a.picture67.length, 1);
    if ((a.mask & 2) && a.text7)
      c->SetAdvDinEventsInfo(a.code, 0xFFFFFFFF, nullptr, a.text7, 0xFFFFFFFF,
                             nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr);
    if ((a.mask & 4) && a.attrs.present)
      c->SetAdvDinEventsInfo(a.code, Mutable(a.attrs.data), a.attrs.length, 4);
  }
  RedrawAll();
}
