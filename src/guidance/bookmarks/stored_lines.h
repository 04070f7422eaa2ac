// What the route file and the bookmark file share: lines of at most 254
// bytes (the rest of a longer line dropped), names written so that they read
// back as one field of one line, names read in the file's code page, the
// degree factors, and the durable replace of the whole text. Guidance layer.
#pragma once

#include <cstdio>

#include "foundation/memory/memory_manager.h"
#include "foundation/vx_types.h"

constexpr double kVxRadToDeg = 57.29577951308232;
constexpr double kVxDegToRad = 0.017453292519943295;

// The longest line a reader takes, its line end included.
constexpr unsigned kVxStoredLineMax = 254;
// The longest name a reader converts, in units.
constexpr unsigned kVxStoredNameMax = 255;

typedef char VxStoredLine[kVxStoredLineMax + 1];

// The next line, cut to 254 bytes (its line end kept when it fits); the
// rest of a longer line is skipped, so it never reads as a line of its
// own. False at the end of the file.
bool VxReadStoredLine(FILE* f, VxStoredLine& line);

// How a name is made to read back as one field.
struct VxStoredNameRules {
  bool barToBrokenBar;  // "|" ends a field in the route file: written "¦"
  bool blankBeforeHash;  // a line starting with "#" is a header or a comment
};

// Appends name converted to codepage, with line breaks as blanks (and the
// rules' substitutes), cut at a character boundary to at most
// budget bytes.
void VxAppendStoredName(vx_vector<char>& out, const vxchar* name, unsigned codepage, unsigned budget,
                        const VxStoredNameRules& rules);
// Appends the text of the printf format.
void VxAppendStored(vx_vector<char>& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// bytes bytes of text in the code page, at most kVxStoredNameMax units, into
// name (terminated).
void VxStoredNameFrom(const char* text, int bytes, unsigned codepage, vxchar (&name)[kVxStoredNameMax + 1]);

// The whole text through the durable replace; false when it was not written.
bool VxSaveStoredText(const vxchar* path, const vx_vector<char>& text);
// Opens a stored file for reading after an unfinished save was cleared away.
FILE* VxOpenStoredFile(const vxchar* path, const vxchar* mode);
