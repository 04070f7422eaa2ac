// The message boxes the incoming handlers queue (a personal message, a
// route offer, another user's contact request, the answer to the user's
// own) and the answers the queue hands back. Each box carries all its
// answer needs in its data block, so nothing waits here between the two.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "foundation/diagnostics/trace.h"
#include "gui/dialogs/edit_dialog.h"
#include "gui/language/lang_manager.h"
#include "online/dialogs/service_dialogs.h"
#include "online/dialogs/user_dialogs.h"
#include "online/messaging/le_words.h"
#include "online/messaging/paging_transport.h"
#include "online/paging/paging_client.h"
#include "platform/command_interface.h"

namespace {

// The block: kind, point count, installation id, value, then the name text
// of 128 units; a route's points follow it.
constexpr uint32_t kBlockBytes = 272;
constexpr unsigned kNameOffset = 16;
constexpr unsigned kNameUnits = 128;
constexpr unsigned kNameCut = 127;
constexpr unsigned kAcceptCut = 126;  // as the server's own client cuts it
enum BoxKind : unsigned { kRouteBox = 1, kMessageBox = 2, kRequestBox = 3, kAcceptBox = 4 };
enum BoxAnswer : int { kEnded = 1, kTimedOut = 2, kFirst = 6, kSecond = 7 };
// A route of more points than a whole reply can carry was never received.
constexpr uint64_t kMaxRouteBlock = CPagingProt::kMaxReply;

VXString Tr(const vxchar* key, const vxchar* fallback) { return GetTranslateString(key, 0, fallback); }

VXString Or(const vxchar* text) { return VXString(text ? text : u""); }

bool IsHighSurrogate(vxchar unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// At most `limit` units, never half of a surrogate pair.
VXString Cut(const VXString& text, unsigned limit) {
  if (text.size() <= limit) return text;
  const unsigned n = IsHighSurrogate(text[limit - 1]) ? limit - 1 : limit;
  return VXString(text.substr(0, n));
}

// A name that fills the whole field is read to its end.
VXString PointName(const VXRoutePoint& point) {
  unsigned n = 0;
  while (n < VXRoutePoint::kNameUnits && point.name[n]) ++n;
  return VXString(vx_wstring(point.name, n));
}

VXString Lines(const VXString& first, const VXString& second) { return first + u"\n" + second; }

vx_vector<unsigned char> Block(uint32_t kind, uint32_t count, uint32_t instId, uint32_t value, const VXString& name,
                               size_t size = kBlockBytes) {
  vx_vector<unsigned char> block(size, 0);
  VxMsPutU32(&block[0], kind);
  VxMsPutU32(&block[4], count);
  VxMsPutU32(&block[8], instId);
  VxMsPutU32(&block[12], value);
  for (unsigned i = 0; i < name.size() && i + 1 < kNameUnits; ++i) {
    block[kNameOffset + 2 * i] = static_cast<unsigned char>(name[i] & 0xFF);
    block[kNameOffset + 2 * i + 1] = static_cast<unsigned char>(name[i] >> 8);
  }
  return block;
}

VXString BlockName(const unsigned char* block) {
  VXString name;
  for (unsigned i = 0; i < kNameUnits; ++i) {
    const vxchar unit = vxchar(block[kNameOffset + 2 * i] | block[kNameOffset + 2 * i + 1] << 8);
    if (!unit) break;
    name += unit;
  }
  return name;
}

double WireDouble(const unsigned char* p) {
  const uint64_t bits = VxMsGetU64(p);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool IsGeoPoint(const jFL& p) {
  return std::isfinite(p.lat) && std::isfinite(p.lon) && std::fabs(p.lat) <= 90 && std::fabs(p.lon) <= 180;
}

// The points the block really holds, whatever its count word says; false
// when one of them is no place on the earth.
bool RoutePoints(const unsigned char* block, int size, vx_vector<jFL>& points) {
  const uint32_t held = (uint32_t(size) - kBlockBytes) / VXPagingClientImpl::kRoutePointBytes;
  const uint32_t count = std::min(VxMsGetU32(block + 4), held);
  for (uint32_t i = 0; i < count; ++i) {
    const unsigned char* p = block + kBlockBytes + size_t(i) * VXPagingClientImpl::kRoutePointBytes;
    const jFL point{WireDouble(p), WireDouble(p + 8)};
    if (!IsGeoPoint(point)) return false;
    points.push_back(point);
  }
  return true;
}

void RedrawAll() {
  if (CVxCommand* controller = GetCommandProcessor()) controller->RedrawAll(true);
}

// The text before the first line break, and the rest.
void SplitLines(const VXString& text, VXString& first, VXString& second) {
  const size_t cut = text.find(u'\n');
  first = VXString(text.substr(0, cut));
  second = cut == VXString::npos ? VXString() : VXString(text.substr(cut + 1));
}

}  // namespace

// ---- the boxes ----

void VXPagingClientImpl::DialogMessage(const vxchar* name, const vxchar* text, int displayTime, const GEO_POINT*) {
  const VXString message = Tr(u"@p_from", u"from:") + Lines(Or(name), Or(text));
  const vx_vector<unsigned char> block = Block(kMessageBox, 0, 0, 0, Cut(Or(name), kNameCut));
  MessageManagerPtr()->AddMessage(kMessageBox, LiteralLangText(message).c_str(), Tr(u"@p_message", u"Message").c_str(),
                                  Tr(u"@g_ok", u"OK").c_str(), 2, displayTime, 1, this, block.data(), kBlockBytes,
                                  Tr(u"@g_reply", u"Reply").c_str(), nullptr);
}

void VXPagingClientImpl::DialogSetRoute(const vxchar* login, VXRoutePoint* points, unsigned count,
                                        const vxchar* comment) {
  const uint64_t size = kBlockBytes + uint64_t(kRoutePointBytes) * count;
  if ((count && !points) || size > kMaxRouteBlock) {
    trace("route offer of %u points refused: more than the reply held", count);
    SendAcceptRoute(Or(login).c_str(), false);
    return;
  }
  try {
    VXString text = Tr(u"@p_from", u"from:") + Or(login) + u"\n";
    vx_vector<unsigned char> block = Block(kRouteBox, count, 0, 0, Cut(Or(login), kNameCut), size_t(size));
    for (unsigned i = 0; i < count; ++i) {
      text += PointName(points[i]) + u"\n";
      points[i].ToWire(&block[kBlockBytes + size_t(i) * kRoutePointBytes]);
    }
    text += Or(comment);
    MessageManagerPtr()->AddMessage(kRouteBox, LiteralLangText(text).c_str(), Tr(u"@p_setroute", u"Set route?").c_str(),
                                    Tr(u"@g_yes", u"Yes").c_str(), 1, 30, 2, this, block.data(), unsigned(size),
                                    Tr(u"@g_no", u"No").c_str(), Tr(u"@g_reply", u"Reply").c_str());
  } catch (const std::bad_alloc&) {
    trace("route offer of %u points refused: no memory for its box", count);
    SendAcceptRoute(Or(login).c_str(), false);
  }
}

void VXPagingClientImpl::DialogRequest(const vxchar* login, const vxchar* name, unsigned installationId,
                                       unsigned value) {
  const VXString shown = name ? VXString(name) : Or(login);
  const VXString text = VxLangFormat(u"msg_can_add", u"user \"%s\" want add you to his contact list", shown) +
                        u", " + Tr(u"@and_show_my_pos_on_map", u"and let to show itself on map");
  const vx_vector<unsigned char> block =
      Block(kRequestBox, 0, installationId, value, Cut(Lines(Or(login), Or(name)), kNameCut));
  MessageManagerPtr()->AddMessage(kRequestBox, LiteralLangText(text).c_str(), Tr(u"@p_message", u"Message").c_str(),
                                  Tr(u"@g_ok", u"OK").c_str(), 2, 0, 1, this, block.data(), kBlockBytes,
                                  Tr(u"@g_no", u"No").c_str(), nullptr);
}

void VXPagingClientImpl::DialogConfirm(const vxchar* login, const vxchar* name, const vxchar* extra, bool accepted,
                                       unsigned installationId) {
  const VXString quoted = u"\"" + Or(name) + u"\"";
  const VXString other = extra && *extra ? quoted + u", " + Or(login) + u"(" + extra + u")" : quoted + u" " + Or(login);
  const unsigned kind = accepted ? kAcceptBox : kMessageBox;
  const VXString text = accepted ? VxLangFormat(u"monitoring_confirm", u"user %s confirm you request", other)
                                 : VxLangFormat(u"msg_decline", u"user \"%s\" decline you request", other);
  const vx_vector<unsigned char> block =
      accepted ? Block(kAcceptBox, 0, installationId, 0, Cut(Lines(Or(login), Or(name)), kAcceptCut))
               : Block(kMessageBox, 0, kNoId, 0, Cut(Or(login), kNameCut));
  MessageManagerPtr()->AddMessage(kind, LiteralLangText(text).c_str(), Tr(u"@p_message", u"Message").c_str(),
                                  Tr(u"@g_ok", u"OK").c_str(), 2, 0, 1, this, block.data(), kBlockBytes, nullptr,
                                  nullptr);
}

// ---- the answers ----

void VXPagingClientImpl::OnMessageClosed(int answer, unsigned kind, void* data, int size) {
  if (!data || size < int(kBlockBytes)) return;
  const auto* block = static_cast<const unsigned char*>(data);
  switch (kind) {
    case kRouteBox:
      return AnswerRoute(answer, block, size);
    case kMessageBox:
      return AnswerMessage(answer, BlockName(block));
    case kRequestBox:
      return AnswerRequest(answer, block);
    case kAcceptBox:
      if (answer == kFirst) AnswerAcceptance(block);
      return;
    default:
      return;
  }
}

void VXPagingClientImpl::AnswerRoute(int answer, const unsigned char* block, int size) {
  const VXString login = BlockName(block);
  CVxCommand* controller = GetCommandProcessor();
  if (answer == kFirst) {
    vx_vector<jFL> points;
    const bool sound = RoutePoints(block, size, points);
    if (sound && controller) controller->SetRoute(points);
    if (!sound) trace("route offer refused: a point is no place on the earth");
    SendAcceptRoute(login.c_str(), sound);
  } else if (answer == kSecond) {
    SendAcceptRoute(login.c_str(), false);
  } else if (answer == kTimedOut) {
    if (controller) controller->OnSendMessage(m_parent, login.c_str(), true, nullptr);
    SendAcceptRoute(login.c_str(), false);
  }
}

void VXPagingClientImpl::AnswerMessage(int answer, const VXString& name) {
  CVxCommand* controller = GetCommandProcessor();
  if (answer == kSecond && controller)
    controller->OnSendMessage(m_parent, name.c_str(), true, nullptr);
  else if (answer != kSecond)
    RedrawAll();
}

void VXPagingClientImpl::AnswerRequest(int answer, const unsigned char* block) {
  VXString login, name;
  SplitLines(BlockName(block), login, name);
  const uint32_t instId = VxMsGetU32(block + 8);
  const VXString shown = name.empty() ? login : name;
  if (answer == kFirst || answer == kEnded) {
    int flags = 0;
    VXString nickname;
    if (ProcessRequestUserDlg(m_parent, shown.c_str(), flags, nickname, nullptr)) {
      SendConfirmAuthorization(login.c_str(), nickname.c_str(), flags, instId, true);
      SendAddMonObject(login.c_str(), shown.c_str(), 3, instId);
      SendGetMonObjectList(kNoId);
      StartForceProcess();
    }
  } else {
    CVxCommand* controller = GetCommandProcessor();
    const VXString nickname = controller ? controller->GetMonNickName() : VXString();
    SendConfirmAuthorization(login.c_str(), nickname.c_str(), 0, instId, false);
  }
  RedrawAll();
}

void VXPagingClientImpl::AnswerAcceptance(const unsigned char* block) {
  VXString login, name;
  SplitLines(BlockName(block), login, name);
  name = VXString(name.substr(0, name.find(u'\n')));
  const size_t paren = login.rfind(u'(');
  if (paren != VXString::npos) login = VXString(login.substr(0, paren));
  const uint32_t instId = VxMsGetU32(block + 8);
  const VXString prompt = VxLangFormat(u"msg_enter_name_for_login", u"enter user name for login \"%s\"", login);
  CEditDlg edit(u"EditKbd_Dlg", nullptr, LiteralLangText(prompt), name.c_str(), false);
  if (edit.DoModal() == 1) {
    SendAddMonObject(login.c_str(), edit.GetText().c_str(), 3, instId);
    AddAcceptedFriend(login, name, instId);
    SendGetMonObjectList(instId);
    StartForceProcess();
  }
  RedrawAll();
}

// The container takes no friend without a name: one whose server sent
// none is added under his login, then his name emptied.
void VXPagingClientImpl::AddAcceptedFriend(const VXString& login, const VXString& name, uint32_t instId) {
  VXString key;
  key.Format(u"%d", int(instId));
  const bool known = m_monitoring.GetObject(key.c_str()) != nullptr;
  const VXString added = name.empty() ? login : name;
  CMonitoringObject* f = m_monitoring.Add(added.c_str(), key.c_str(), u"All", false);
  if (!f) return;
  if (!known) f->name = name;
  f->instanceId = instId;
  f->login = login;
  f->SetMyMonitoringFlags(3);
}
