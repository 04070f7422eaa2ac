// The quick menu: its slots (texts in the string table, commands in the
// menu dialog's invoke map), the action catalogue of the language pack, and
// "QM.dat" in the documents folder that keeps the user's arrangement.
// GUI layer; engine thread.
#pragma once

#include "foundation/text/wide_string.h"

// Slot n + 1 shows text and image; its command is not touched.
void AddQuickMenuItem(int n, const vxchar* text, const vxchar* image);
// "quick%d" of the first slot 1 to 12 running command (ignoring case), or
// empty.
VXString QuickMenuItemByCommand(const VXString& command);
// The catalogue from the "marker" document's "QM" list; entries without a
// name are skipped.
void InitArQMItems();
// Reads "QM.dat" into the slots; false (slots as they were) when there is
// no file or it cannot be read whole.
bool LoadQuickMenu();
// Writes the slots of the "QuickMenu" page to "QM.dat" through the durable
// replace; false (the old file kept) when nothing could be written.
bool SaveQuickMenu();

// The bytes of the file, for the loader and its fuzz target: the slots are
// filled from them as from the file.
void LoadQuickMenuBytes(const char* data, size_t size);
// True when the bytes are a quick-menu file as the saver writes it: the
// header line, then lines of three quoted fields in the header's code page.
bool IsQuickMenuBytes(const char* data, size_t size);
// Bytes from elsewhere (the server) become "QM.dat", through the durable
// replace, and are loaded; false (the old file and slots kept) when they are
// no quick menu or could not be written.
bool StoreQuickMenuBytes(const char* data, size_t size);
