// Section reads and writes shared by every stream kind; they use only the
// virtual operations.
#include "datafiles/stream.h"

#include "foundation/checksums/simple_scrambler.h"
#include "foundation/diagnostics/trace.h"

int VxStream::ReadSectToMemEx(cMemStruct* m, VX_FILE_SECTION_EX* s, cSimpleCrypt* c) {
  m->erase();
  unsigned recSize = s->recSize & 0xFFFF;
  // A record size of 0 cannot hold records; refused rather than read as bytes.
  if (recSize == 0 && s->count != 0) return 0;
  if (recSize != 0 && recSize != m->getElemSize()) {
    cMemStruct fresh(recSize, m->getStep());
    m->moveFrom(&fresh);
  }
  VX_FILE_SECTION plain = {s->offset, s->count};
  return ReadSectToMem(m, &plain, c);
}

int VxStream::ReadSectToMem(cMemStruct* m, VX_FILE_SECTION* s, cSimpleCrypt* c) {
  m->erase();
  if (s->count == 0) return 1;
  uint64_t bytes = static_cast<uint64_t>(s->count) * m->getElemSize();
  // The section must lie inside the stream before room is taken for it.
  if (static_cast<uint64_t>(s->offset) + bytes > GetDataLength()) {
    trace("section at %u of %llu bytes lies outside the stream", static_cast<unsigned>(s->offset),
          static_cast<unsigned long long>(bytes));
    return 0;
  }
  if (!SetPosition(s->offset)) return 0;
  unsigned char* p = m->addEx(s->count);
  if (!p) return 0;
  if (Read(p, static_cast<uint32_t>(bytes)) != bytes) return 0;
  if (c) c->decryptEx(p, static_cast<unsigned>(bytes));
  return 1;
}

int VxStream::WriteSectFromMem(cMemStruct* m, VX_FILE_SECTION* s, cSimpleCrypt* c) {
  if (s->count == 0) return 1;
  unsigned count = 0;
  unsigned char* data = m->getAll(&count);
  uint64_t bytes = static_cast<uint64_t>(count) * m->getElemSize();
  if (bytes > UINT32_MAX) return 0;
  if (c && data) c->encryptEx(data, static_cast<unsigned>(bytes));
  int ok = SetPosition(s->offset) && Write(data, static_cast<uint32_t>(bytes));
  if (c && data) c->decryptEx(data, static_cast<unsigned>(bytes));
  return ok ? 1 : 0;
}
