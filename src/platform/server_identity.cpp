#include "platform/server_identity.h"

#include <cstring>

namespace {
template <size_t N>
void CopyUnits(vxchar (&out)[N], const vxchar* text) {
  size_t i = 0;
  for (; text[i] != 0 && i + 1 < N; ++i) out[i] = text[i];
  out[i] = 0;
}
template <size_t N>
void CopyBytes(char (&out)[N], const char* text) {
  size_t i = 0;
  for (; text[i] != 0 && i + 1 < N; ++i) out[i] = text[i];
  out[i] = 0;
}
}  // namespace

CSrvProtUserData::CSrvProtUserData(const vxchar* loginText, const vxchar* passwordText,
                                   uint32_t number, const char* firstText, const char* code,
                                   const void* data, unsigned char dataLength)
    : clientNumber(number), flags(kLogin | kPassword | kClientNumber) {
  if (loginText) CopyUnits(login, loginText);
  if (passwordText) CopyUnits(password, passwordText);
  if (firstText) {
    CopyBytes(text1, firstText);
    flags |= kText1;
  }
  if (code) {
    CopyBytes(deviceCode, code);
    flags |= kDeviceCode;
  }
  if (data) {
    std::memcpy(deviceData, data, dataLength);
    deviceDataLength = dataLength;
    flags |= kDeviceData;
  }
}
