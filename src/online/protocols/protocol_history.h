// The protocol history: "History.txt" in the documents folder, one line per
// protocol step (time, prefix, text and number, "ok" or the failure), kept
// short at each first open. VXProtocolHistory formats the steps;
// CHistoryFile owns the file and serialises its writers. Online services.
#pragma once

#include <cstdio>

#include "foundation/memory/memory_manager.h"
#include "online_links/history_sink.h"

class CHistoryFile : public VxOwnNewDelete {
 public:
  // Past this size the file is cut to its last kTrimTo bytes when opened.
  static constexpr long kTrimAbove = 69630;
  static constexpr long kTrimTo = 65535;
  // Units of a line before its CR LF, time and prefix included.
  static constexpr int kLineUnits = 1024;

  // Writes "START HISTORY" in a session of its own.
  explicit CHistoryFile(bool writePrefix);
  ~CHistoryFile();
  CHistoryFile(const CHistoryFile&) = delete;
  CHistoryFile& operator=(const CHistoryFile&) = delete;

  // Counted: the file stays open until as many closes. A session name writes
  // a time-only line and the "START SESSION" line.
  bool Open(const vxchar* session);
  bool Close();
  // The format's result is cut to the line's room; false while closed.
  bool WriteLine(const vxchar* prefix, const vxchar* format, ...);
  bool IsOpen() const { return m_open; }

  // The one lock all history files share; the arguments name the caller.
  static void Lock(const char* file, int line);
  static void UnLock(const char* file, int line);

 private:
  bool OpenFile();

  FILE* m_file = nullptr;
  int m_openCount = 0;
  bool m_open = false;
  bool m_writePrefix;
};

class VXProtocolHistory : public IAbstractProtocolHistory, public VxOwnNewDelete {
 public:
  explicit VXProtocolHistory(bool writePrefix);
  ~VXProtocolHistory() override;
  VXProtocolHistory(const VXProtocolHistory&) = delete;
  VXProtocolHistory& operator=(const VXProtocolHistory&) = delete;

  void OpenHistory(const vxchar* session) override;
  void CloseHistory() override;
  // "text number ok" or "text number - failed (code text)"; the texts are
  // arguments, never read as a format.
  void DoWriteHistory(const vxchar* prefix, const vxchar* text, int number, int err) override;

 private:
  CHistoryFile* m_file;
};
