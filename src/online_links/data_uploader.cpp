#include "online_links/data_uploader.h"

#include <sys/stat.h>

#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/durable_file.h"
#include "foundation/storage/wide_file.h"

IAbstractProtocolDataUploader::IAbstractProtocolDataUploader(IAbstractProtocolDataUploaderNotifier* notifier,
                                                             const CSrvProtUserData& user, const CInetAddr& address,
                                                             const IAbstractProtocol::c_protocol_tag& tag)
    : m_notifier(notifier), m_user(user), m_address(address), m_tag(tag) {
  SetInetAddr(address);
}

void IAbstractProtocolDataUploader::OnFailure(int code) {
  if (m_notifier) m_notifier->OnSpDuFailure(code);
}

int IAbstractProtocolDataUploader::StartProtocol(int) { return SendProtocolTag(kSendTag, m_tag); }

void IAbstractProtocolDataUploader::OnSend(int err, int) {
  Entry entry(*this);
  if (err) {
    WriteHistory(u"on send", CurAction(), false);
  } else if (CurAction() == kSendTag) {
    SendUserData(kSendUser, m_user);
  } else if (CurAction() == kSendUser) {
    Receive(kRecvAnswer, m_answer, 2);
  } else {
    WriteHistory(u"unknown action for send", 0, false);
  }
}

void IAbstractProtocolDataUploader::OnReceive(void*, int, int err, int) {
  Entry entry(*this);
  if (err) {
    DoWriteHistory(u"on receive", err, kSrvProtUnknown);
    ProcessFailure(u"on receive", kSrvProtUnknown);
  } else if (CurAction() == kRecvAnswer) {
    TakeAnswer();
  } else if (CurAction() == kRecvSize) {
    TakeSize();
  } else if (CurAction() == kRecvData) {
    TakeData();
  } else {
    WriteHistory(u"unknown action for receive", 0, false);
  }
}

void IAbstractProtocolDataUploader::TakeAnswer() {
  const int answer = m_answer[0] | m_answer[1] << 8;
  if (answer != 1) {
    const int code = SrvProtErrorCodeConvertFromOld(answer);
    DoWriteHistory(u"invalid answer", kRecvAnswer, code);
    ProcessFailure(u"invalid answer", code);
    return;
  }
  Receive(kRecvSize, m_size, 4);
}

void IAbstractProtocolDataUploader::TakeSize() {
  m_dataSize = uint32_t(m_size[0]) | uint32_t(m_size[1]) << 8 | uint32_t(m_size[2]) << 16 | uint32_t(m_size[3]) << 24;
  void* buffer = m_dataSize <= kMaxDataSize ? AllocBuffer(m_dataSize) : nullptr;
  if (!buffer) {
    DoWriteHistory(u"unable to alloc size", 2, kSrvProtUnknown);
    ProcessFailure(u"unable to alloc size", kSrvProtUnknown);
    return;
  }
  Receive(kRecvData, buffer, int(m_dataSize));
}

void IAbstractProtocolDataUploader::TakeData() {
  if (!m_path.empty() && !StoreData()) return;
  if (m_notifier) m_notifier->OnSpDuSuccess(m_path.empty() ? nullptr : m_path.c_str(), GetBuffer(), m_dataSize, m_user);
  SuccessfullyEnded();
}

bool IAbstractProtocolDataUploader::IsFolder() const {
  struct stat st;
  return stat(VxPathToSystem(m_path.c_str()).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The line names the file when there is memory for it.
bool IAbstractProtocolDataUploader::FailStore(const vxchar* what, int number) {
  VXString line;
  VxFailOnNoMemory("name the data file", [&] {
    line = VXString(what) + m_path;
    return 1;
  });
  const vxchar* text = line.empty() ? what : line.c_str();
  DoWriteHistory(text, number, kSrvProtUnknown);
  ProcessFailure(text, kSrvProtUnknown);
  return false;
}

// Through a temporary and a rename: a failed or killed store leaves the
// old file as it was, never a torn one. Out of memory it fails as a file
// that cannot be made.
bool IAbstractProtocolDataUploader::StoreData() {
  VXString temp;
  const int made = VxFailOnNoMemory("store the uploaded data", [&] {
    temp = m_path + u".tmp";
    return IsFolder() ? 0 : 1;
  });
  FILE* f = made ? VxDurableBegin(temp.c_str(), m_path.c_str()) : nullptr;
  if (!f) return FailStore(u"unable to open file ", 3);
  const bool written = VxDurableWrite(f, GetBuffer(), m_dataSize, m_path.c_str());
  if (!written) VxDurableAbort(f, temp.c_str());
  if (!written || !VxDurableCommit(f, temp.c_str(), m_path.c_str())) return FailStore(u"unable to save file ", 4);
  return true;
}
