// The ready-made download exchange: tag, identity record, a 16-bit answer,
// a 32-bit size and that many bytes, stored durably in a file when a path is
// set and handed to a notifier (IAbstractProtocolDataUploader and its
// notifier). Online links layer.
#pragma once

#include <cstdint>

#include "foundation/text/wide_string.h"
#include "online_links/server_protocol.h"
#include "platform/server_identity.h"

class IAbstractProtocolDataUploaderNotifier {
 public:
  virtual ~IAbstractProtocolDataUploaderNotifier() = default;
  // dataFile is null when no path was set; data belongs to the protocol.
  virtual void OnSpDuSuccess(const vxchar* dataFile, const void* data, unsigned long size,
                             const CSrvProtUserData& userData) = 0;
  virtual void OnSpDuFailure(int code) = 0;
};

class IAbstractProtocolDataUploader : public IAbstractProtocolEx {
 public:
  // A server's size past this is refused before anything is allocated.
  static constexpr uint32_t kMaxDataSize = 64u << 20;

  IAbstractProtocolDataUploader(IAbstractProtocolDataUploaderNotifier* notifier, const CSrvProtUserData& user,
                                const CInetAddr& address, const IAbstractProtocol::c_protocol_tag& tag);

  void ClearNotifier() override { m_notifier = nullptr; }
  // The caller's path (null empties it); a path naming a folder is refused
  // when the data is stored.
  void SetDataFilePath(const vxchar* path) { m_path = path ? path : u""; }
  void OnReceive(void* buffer, int size, int err, int elapsed) override;
  void OnSend(int err, int elapsed) override;

  enum : int { kSendTag = 1, kSendUser = 2, kRecvAnswer = 3, kRecvSize = 4, kRecvData = 5 };

 protected:
  void OnFailure(int code) override;
  CInetAddr GetInetAddr() override { return m_address; }
  int StartProtocol(int elapsed) override;

 private:
  void TakeAnswer();
  void TakeSize();
  void TakeData();
  bool StoreData();
  bool IsFolder() const;
  bool FailStore(const vxchar* what, int number);

  IAbstractProtocolDataUploaderNotifier* m_notifier;
  CSrvProtUserData m_user;
  CInetAddr m_address;
  IAbstractProtocol::c_protocol_tag m_tag;
  VXString m_path;
  unsigned char m_answer[2] = {};
  unsigned char m_size[4] = {};
  uint32_t m_dataSize = 0;
};
