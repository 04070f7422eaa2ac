// The open language-pack archive the layout documents read their entries
// from: the work space's minizip handle, or the one a test registers.
// GUI layer; engine thread.
#pragma once

// The archive handle (a minizip unzFile), or null when there is none.
void* LangPackZipOpen();
// A handle to use instead of the work space's; null goes back to it.
void VxSetLangPackZip(void* handle);
