// cBinaryFile: a file of sections (whole record arrays stored back to back,
// each located by a descriptor the caller keeps), its stored 8- or 16-bit
// path with folder/name/extension queries, four open modes, a safe create
// completed through the durable replace, and positioned I/O. Foundation layer.
#pragma once

#include <cstdarg>
#include <cstdio>

#include "foundation/containers/record_array.h"
#include "foundation/vx_types.h"
#include "foundation/text/wide_string.h"

class cSimpleCrypt;

// Names without a W, U or S suffix are the 16-bit forms; S takes 8-bit text.
class cBinaryFile {
 public:
  cBinaryFile();
  cBinaryFile(const vxchar* path, int addSlash);
  cBinaryFile(const char* path, int addSlash);
  explicit cBinaryFile(cBinaryFile* other);
  // Closes, which also completes a pending safe write.
  ~cBinaryFile();
  cBinaryFile(const cBinaryFile&) = delete;
  cBinaryFile& operator=(const cBinaryFile&) = delete;

  // Non-zero selects the slash, 0 the backslash, for trailing separators.
  void SetRightSeparator(int forward);

  // Path setters close the file; an empty or null path leaves no path.
  void setFileNameU(const vxchar* path, int addSlash = 0);
  void setFileName(const vxchar* path, int addSlash = 0) { setFileNameU(path, addSlash); }
  void setFilePathU(const vxchar* path, int addSlash = 0) { setFileNameU(path, addSlash); }
  void setFilePath(const vxchar* path, int addSlash = 0) { setFileNameU(path, addSlash); }
  void setFileNameS(const char* path, int addSlash = 0);
  void setFilePathS(const char* path, int addSlash = 0) { setFileNameS(path, addSlash); }

  // Queries answer null when the stored path is of the other kind. Folder,
  // name and name-with-extension are built in a scratch array that stays
  // valid until the next query.
  const vxchar* getPathU() const;
  const vxchar* getPath() const { return getPathU(); }
  const char* getPathS() const;
  const vxchar* getFolderU();
  const vxchar* getFolder() { return getFolderU(); }
  const char* getFolderS();
  const vxchar* getFileNameW();
  const vxchar* getFileName() { return getFileNameW(); }
  const char* getFileNameS();
  const vxchar* getFileNameExtW();
  const vxchar* getFileNameExt() { return getFileNameExtW(); }
  const char* getFileNameExtS();
  // Points into the stored path at the extension's dot; null without one.
  const vxchar* getFileExtW() const;
  const vxchar* getFileExt() const { return getFileExtW(); }
  const char* getFileExtS() const;

  // ext brings its own dot.
  const vxchar* changeFileExtW(const vxchar* ext);
  const vxchar* changeFileExt(const vxchar* ext) { return changeFileExtW(ext); }
  const char* changeFileExtS(const char* ext);
  const vxchar* changeFileNameW(const vxchar* name);
  const vxchar* changeFileName(const vxchar* name) { return changeFileNameW(name); }
  const char* changeFileNameS(const char* name);
  // Returns the 16-bit path, or null when the stored path is 8-bit.
  const vxchar* addLastSlash();
  const vxchar* appendToPathW(const vxchar* part);
  const vxchar* appendToPath(const vxchar* part) { return appendToPathW(part); }
  const char* appendToPathS(const char* part);

  // folder + name + "._" + extension without its dot; 0 when a part is
  // missing or size (in characters) is too small.
  int MakeTmpPathU(vxchar* out, int size) const;
  int MakeTmpPathS(char* out, int size) const;

  // Each closes first; a non-null path is stored first. 1 when open.
  int openW(const vxchar* path = nullptr);
  int open(const vxchar* path = nullptr) { return openW(path); }
  int openS(const char* path = nullptr);
  int openChangeW(const vxchar* path = nullptr);
  int openChange(const vxchar* path = nullptr) { return openChangeW(path); }
  int openChangeS(const char* path = nullptr);
  int openAppendW(const vxchar* path = nullptr);
  int openAppend(const vxchar* path = nullptr) { return openAppendW(path); }
  int openAppendS(const char* path = nullptr);
  // With safe, the temporary path is written and replaces the target at close.
  int createW(const vxchar* path = nullptr, bool safe = false);
  int create(const vxchar* path = nullptr, bool safe = false) { return createW(path, safe); }
  int createS(const char* path = nullptr, bool safe = false);

  // Completes a safe write (never throws): 0 when it could not replace the target (a write
  // failed earlier, or the sync or rename failed), the target then unchanged.
  int close();
  // Ends a safe write without replacing the target; otherwise as close.
  void abort();
  void attach(FILE* f);
  FILE* detach();
  bool isOpen() const { return m_handle != nullptr; }

  int write(const void* p, unsigned n);
  unsigned read(void* p, unsigned n);
  int readTestLength(void* p, unsigned n);
  int positFromBeg(unsigned off);
  int positFromEnd(int off);
  long getPosition();
  long getLength();
  void flush();
  int formatWrite(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int formatWriteV(const char* format, va_list args);
  // Appends length / element size + 2 records and reads the whole file into
  // them; with terminate the two bytes after the content are 0.
  int readAll(cMemStruct* m, int terminate);

  // Section writers: the descriptor gets the current position and m's count;
  // with crc, the section's own checksum is added to the running total.
  int writeMemAsSect(cMemStruct* m, VX_FILE_SECTION* s, unsigned* crc);
  int writeMemAsSectEx(cMemStruct* m, VX_FILE_SECTION_EX* s, unsigned* crc);
  // Pads to a multiple of 4 with zero bytes; with c, m is scrambled in place.
  int writeEvenMemAsSect(cMemStruct* m, VX_FILE_SECTION* s, cSimpleCrypt* c);
  // Section readers refuse a section that does not lie inside the file.
  int readSectToMem(cMemStruct* m, VX_FILE_SECTION* s, cSimpleCrypt* c);
  int readSectToMemEx(cMemStruct* m, VX_FILE_SECTION_EX* s, cSimpleCrypt* c);
  int readSectToBuffer(unsigned char* buf, unsigned elementSize, VX_FILE_SECTION* s, cSimpleCrypt* c);

 private:
  bool isWide() const { return m_path.getElemSize() == 2 && m_path.getCount() > 0; }
  bool isNarrow() const { return m_path.getElemSize() == 1 && m_path.getCount() > 0; }
  int openMode(const char* mode);
  template <class T>
  int openAs(const T* path, const char* mode, bool safe);
  void setPath(const vxchar* path);
  void setPath(const char* path);
  int beginSafe();
  bool safePaths(VXString* temp, VXString* target) const;
  void recoverSafeWrite();
  bool sectionFits(vxulong offset, uint64_t bytes);
  int readAt(unsigned char* buf, vxulong offset, uint64_t bytes, cSimpleCrypt* c);
  int writeSection(cMemStruct* m, vxulong* offset, unsigned* crc);

  FILE* m_handle;
  cMemStruct m_path;
  cMemStruct m_scratch;
  char m_narrowSep[2];
  vxchar m_wideSep[2];
  unsigned char m_safe;
  bool m_safeFailed;
  VXString m_safeTemp;    // 16-bit forms of the temporary and target paths
  VXString m_safeTarget;  // of a pending safe write
};
