// The message box queue: the boxes the paging client's dialogs want shown,
// kept in a ring of 128 (the oldest dropped first) and shown one after
// another from a periodic process once any open menu has been asked to
// close; answers go back to the delegate that queued each box.
// CMessageItem, CMessageManager, MessageManagerPtr. Online services.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/runtime/process_manager.h"
#include "foundation/text/wide_string.h"

class CMessageManagerDelegate {
 public:
  virtual ~CMessageManagerDelegate() = default;
  // data is null when the block queued was empty.
  virtual void OnMessageClosed(int result, unsigned id, void* data, int size) = 0;
};

struct CMessageItem {
  int timeLimit = 0;
  int style = 0;
  int reserved = 0;
  int lastValue = 0;
  VXString text, caption, button1, button2, button3;  // an empty button is none
  vx_vector<unsigned char> data;
  int id = 0;
  CMessageManagerDelegate* delegate = nullptr;
};

class CMessageManager : public IAbstractProcess, public VxOwnNewDelete {
 public:
  static constexpr unsigned kSlots = 128;
  static constexpr uint32_t kWait = 1000;
  static constexpr int kPeriod = 1000;

  CMessageManager();
  void AddMessage(int id, const vxchar* text, const vxchar* caption, const vxchar* button1, int lastValue,
                  int timeLimit, int style, CMessageManagerDelegate* delegate, const void* data, unsigned size,
                  const vxchar* button2, const vxchar* button3);
  void AddMessage(const CMessageItem& item);
  unsigned Count() const { return m_count; }

  void StartProcess() override;
  const vxchar* GetProcessTag() const override { return u"MsgB"; }
  virtual void ProcessItem(const CMessageItem* item);

  // Asks an open menu to close before the boxes come.
  void CloseActiveDlg();
  // False while the wait after a close request runs.
  bool IsWaitingEnded();

 private:
  vx_vector<CMessageItem> m_slots;
  unsigned m_head = 0;
  unsigned m_count = 0;
  uint32_t m_waitingSince = 0;  // 0: not waiting
};

CMessageManager* MessageManagerPtr();
// The controller's initialisation runs the queue as a process of its
// manager (type 1, every 1000 ms).
void VxRegisterMessageManager();
