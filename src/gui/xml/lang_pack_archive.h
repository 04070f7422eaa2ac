// The language pack: its file name, its path in the resource folder and the
// open archive the layout documents read their entries from (the work
// space's minizip handle, or the one a test registers). GUI layer; engine
// thread.
#pragma once

#include "foundation/text/wide_string.h"

// The archive handle (a minizip unzFile), or null when there is none.
void* LangPackZipOpen();
// A handle to use instead of the work space's; null goes back to it.
void VxSetLangPackZip(void* handle);

// The pack's file name: "LangPack.rsr" until it is set; null changes nothing.
VXString GetLangPackName();
void SetLangPackName(const vxchar* name);
// The pack's file in the resource folder followed by one backslash; readers
// take the entry name after the backslash and read it from the open archive.
VXString GetLangPackPath();
