// Who and where the device is: screen sizes, the data folder, the program
// version, the device identity handed by the host, the device code derived
// from it and the device's languages. Platform layer; written on the host thread before start-up, read
// afterwards.
#pragma once

#include "foundation/vx_types.h"

// Stores the screen size; a given data folder and version (8-bit, at most 255
// characters) and identity (without a leading "uniq:", at most 79
// characters); derives the device code from the full identity.
void SetDeviceData(int width, int height, const char* identity, const char* dataFolder,
                   const char* version);
void SetDeviceFullScreen(int width, int height);
void GetDeviceScreenSize(int* width, int* height);
void GetDeviceFullScreen(int* width, int* height);

const vxchar* GetSDCardDir();
const vxchar* VXGetProgramVersion();
const char* GetDeviceImei();
// Four groups of four hexadecimal digits joined by "-", "0000-0000-0000-0000"
// until an identity is given.
const char* GetDeviceCodeID();
// Copies the device code (out holds at least 20 bytes); returns its length.
int GetUniqueDeviceData(char* out);

// The device's language list as the host hands it ("de,en", 8-bit, at most
// 255 characters kept); empty until given, null gives empty.
void SetSystemLanguage(const char* languages);
const char* GetSystemLanguage();
