// "HotKeys.dat", the hardware-key bindings in the documents folder: a header
// naming the code page, then one line per binding in ascending key order,
// the key code in hexadecimal and three quoted texts (second text, first
// text, command). The reader takes the quoted texts by position and whole
// lines of any length; the writer goes through the durable replace. Platform
// layer; engine thread.
#pragma once

#include <map>
#include <string>

#include "platform/command_interface.h"

typedef std::map<unsigned, CVxCommand::VXHotKey> VxHotKeyMap;

// The file's bytes for the map: UTF-8 lines, a double quote in a text
// written as "'" and a line feed as a blank, so every line reads back as
// its binding.
std::string VxHotKeyBytes(const VxHotKeyMap& keys);
// Every line of the bytes into the map, later lines replacing earlier ones
// of the same code; a first line "1?HotKeys|N" names the code page (65001
// UTF-8, any other the program's single-byte one), without it 1251.
void VxParseHotKeys(const char* data, size_t size, VxHotKeyMap& keys);

// The file of that path; false (and an empty map) when it cannot be read,
// or is larger than a hot-key file can sensibly be (1 MiB).
bool VxLoadHotKeyFile(const vxchar* path, VxHotKeyMap& keys);
// False when the file cannot be written; the old file then stays.
bool VxSaveHotKeyFile(const vxchar* path, const VxHotKeyMap& keys);
