// Basic types shared by the whole engine: the 16-bit text unit and the
// fixed-width integers that stand for the 32-bit "long" of stored formats.
// Foundation layer.
#pragma once

#include <cstddef>
#include <cstdint>

// The program's text unit: one UTF-16 code unit. Literals are written u"...".
typedef char16_t vxchar;

// A "long" in a file, a record or a 32-bit computation is always 32 bits wide,
// whatever the platform's own long is.
typedef int32_t vxlong;
typedef uint32_t vxulong;
