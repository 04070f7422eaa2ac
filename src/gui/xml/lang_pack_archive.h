// The open language-pack archive the layout documents read their entries
// from: the work space's minizip handle, or the one a test registers.
// GUI layer; engine thread.
#pragma once

#include "foundation/text/wide_string.h"

// The archive handle (a minizip unzFile), or null when there is none.
void* LangPackZipOpen();
// A handle to use instead of the work space's; null goes back to it.
void VxSetLangPackZip(void* handle);

// The language pack's folder and file name followed by a backslash, as the
// controller registers it ("\\" until it does); readers take the entry name
// after the backslash and read it from the open archive.
VXString GetLangPackPath();
void VxSetLangPackPath(const vxchar* path);
