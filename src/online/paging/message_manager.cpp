#include "online/paging/message_manager.h"

#include <algorithm>
#include <new>

#include "foundation/memory/memory_boundary.h"
#include "foundation/time/tick_clock.h"
#include "platform/command_interface.h"
#include "platform/dialog_runs.h"
#include "platform/system_message.h"

namespace {

const vxchar* OrNone(const VXString& button) { return button.empty() ? nullptr : button.c_str(); }

}  // namespace

CMessageManager::CMessageManager() : m_slots(kSlots) {}

void CMessageManager::AddMessage(int id, const vxchar* text, const vxchar* caption, const vxchar* button1,
                                 int lastValue, int timeLimit, int style, CMessageManagerDelegate* delegate,
                                 const void* data, unsigned size, const vxchar* button2, const vxchar* button3) {
  CMessageItem item;
  item.id = id;
  item.text = text ? text : u"";
  item.caption = caption ? caption : u"";
  item.button1 = button1 ? button1 : u"";
  item.button2 = button2 ? button2 : u"";
  item.button3 = button3 ? button3 : u"";
  item.lastValue = lastValue;
  item.timeLimit = timeLimit;
  item.style = style;
  item.delegate = delegate;
  if (data && size) {
    const auto* b = static_cast<const unsigned char*>(data);
    item.data.assign(b, b + size);
  }
  AddMessage(item);
}

// A full ring overwrites its oldest box.
void CMessageManager::AddMessage(const CMessageItem& item) {
  m_slots[(m_head + m_count) % kSlots] = item;
  if (m_count == kSlots)
    m_head = (m_head + 1) % kSlots;
  else
    ++m_count;
}

void CMessageManager::CloseActiveDlg() {
  if (m_waitingSince || !m_count || !GetCommandProcessor()->IsInCommandMenu()) return;
  m_waitingSince = std::max<uint32_t>(VXGetTickCount(), 1);
  AddSystemMessage(CLOSE_ACTIVE_DLG);
}

// The boxes come a full wait after the close request.
bool CMessageManager::IsWaitingEnded() {
  if (!m_waitingSince) return true;
  if (int32_t(VXGetTickCount() - m_waitingSince) < int32_t(kWait)) return false;
  m_waitingSince = 0;
  return true;
}

void CMessageManager::StartProcess() {
  CloseActiveDlg();
  // Each box is modal: the queue may grow while one is shown.
  while (IsWaitingEnded() && m_count) {
    CMessageItem item;
    item = std::move(m_slots[m_head]);
    m_slots[m_head] = CMessageItem();
    m_head = (m_head + 1) % kSlots;
    --m_count;
    ProcessItem(&item);
  }
  ProcessEnded();
}

void CMessageManager::ProcessItem(const CMessageItem* item) {
  CVxCommand* c = GetCommandProcessor();
  const int answer = c->VXMessageBox(c->GetMainWnd(), item->timeLimit, item->text.c_str(), item->caption.c_str(),
                                     item->style, OrNone(item->button1), OrNone(item->button2),
                                     OrNone(item->button3), item->lastValue);
  if (!item->delegate) return;
  void* data = item->data.empty() ? nullptr : const_cast<unsigned char*>(item->data.data());
  item->delegate->OnMessageClosed(answer, unsigned(item->id), data, int(item->data.size()));
}

CMessageManager* MessageManagerPtr() {
  static CMessageManager manager;
  return &manager;
}

void VxRegisterMessageManager() {
  VxDialogRunTable().messageManager = []() -> IAbstractProcess* { return MessageManagerPtr(); };
}
