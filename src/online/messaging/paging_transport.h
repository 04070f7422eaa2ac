// The paging transport: one message exchange over TCP ("BB01", the sealed
// request, then a size-prefixed reply handed whole to its notifier), the
// notifier interface the message provider implements, and the fallback
// server host setting. CPagingProt. Online services.
#pragma once

#include <cstdint>

#include "online_links/server_protocol.h"

class CPagingProtNotifier {
 public:
  virtual ~CPagingProtNotifier() = default;
  // The whole reply, its size word included; it lives only for the call.
  virtual void OnPagingProtSuccess(const char* reply, int size, unsigned code) = 0;
  virtual void OnPagingProtFailure(int code) = 0;
};

class CPagingProt : public IAbstractProtocol {
 public:
  static constexpr uint32_t kDefaultPort = 1984;
  static constexpr unsigned kTimeoutSeconds = 30;
  // No message reply comes near this; a larger size word is a broken or
  // hostile server, refused before anything is allocated for it.
  static constexpr uint32_t kMaxReply = 16u << 20;
  enum EAction { kSendTag = 1, kSendRequest = 2, kReceiveSize = 3, kReceiveData = 4 };

  // Null when memory fails. The request is copied: the caller's buffer may
  // change while the exchange runs.
  static CPagingProt* Create(CPagingProtNotifier* notifier, const char* request, int size);

  void ClearNotifier() override { m_notifier = nullptr; }
  void OnReceive(void* buffer, int size, int err, int elapsed) override;
  void OnSend(int err, int elapsed) override;

 protected:
  void OnFailure(int code) override;
  CInetAddr GetInetAddr() override;
  int StartProtocol(int elapsed) override;

 private:
  explicit CPagingProt(CPagingProtNotifier* notifier);
  int OnReceiveSize();
  int OnReceiveData();
  int Fail(const vxchar* text, int number, int code);

  CPagingProtNotifier* m_notifier;
  unsigned char m_replySize[4] = {};
};

// The host used when the creator set no address; null restores the default.
void VxSetPagingFallbackHost(const vxchar* host);
const vxchar* VxPagingFallbackHost();
