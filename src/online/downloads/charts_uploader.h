// The block downloader of one resource or chart (`CSrvProtBaseChartsUploader`
// and its four variants): the file comes in blocks into a resume file beside
// its destination, so that a broken download continues from its last whole
// block; progress and the end go to a notifier of the record's kind.
// Online services.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/storage/bin_stream.h"
#include "foundation/text/wide_string.h"
#include "online/downloads/chart_catalogue.h"
#include "online_links/server_catalogue.h"
#include "online_links/server_protocol.h"
#include "platform/server_identity.h"

class CSrvProtResourceUploaderNotifier {
 public:
  virtual ~CSrvProtResourceUploaderNotifier() = default;
  virtual void OnSpRscUplSuccess(const CSrvProtResourceData& record, const vxchar* resumeFile,
                                 const vxchar* destination) = 0;
  virtual void OnSpRscUplStage(const CSrvProtResourceData& record, unsigned long done, unsigned long total) = 0;
  virtual void OnSpRscUplFailure(const CSrvProtResourceData& record, int code) = 0;
};

class CSrvProtBaseChartsUploaderNotifier {
 public:
  virtual ~CSrvProtBaseChartsUploaderNotifier() = default;
  virtual void OnSpRscUplSuccess(const CChCatalogData& chart, const vxchar* resumeFile,
                                 const vxchar* destination) = 0;
  virtual void OnSpRscUplStage(const CChCatalogData& chart, unsigned long done, unsigned long total) = 0;
  virtual void OnSpRscUplFailure(const CChCatalogData& chart, int code) = 0;
};

// The download server's host (a setting; null restores the default).
void VxSetDownloadServerHost(const vxchar* host);
const vxchar* VxDownloadServerHost();

// Whether a name from the server may be used as a file name in a folder:
// no separator, no "..", no drive, no control or zero unit, 1 to 255 units.
bool VxIsPlainFileName(const VXString& name);

class CSrvProtBaseChartsUploader : public IAbstractProtocolEx {
 public:
  static constexpr uint32_t kPort = 1992;
  static constexpr uint32_t kLargestBlock = 0xFFFFFF;
  enum : uint16_t { kStateStarted = 1, kStateComplete = 5, kStateWriteFailed = 0 };
  enum : int { kSendTag = 1, kSendUser = 2, kRecvAnswer = 3, kSendRequest = 4, kRecvFileSize = 5,
               kRecvBlockSize = 6, kRecvBlock = 7 };

  ~CSrvProtBaseChartsUploader() override;

  void ClearNotifier() override;
  uint32_t GetPosition() const { return m_position; }
  const VXString& GetResumePath() const { return m_resumePath; }

 protected:
  CSrvProtBaseChartsUploader(CSrvProtBaseChartsUploaderNotifier* chartNotifier,
                             CSrvProtResourceUploaderNotifier* resourceNotifier, const CSrvProtUserData& user,
                             const c_protocol_tag& tag, const vxchar* folder, unsigned long blockSize);
  // Null when memory runs out.
  static CSrvProtBaseChartsUploader* Make(CSrvProtBaseChartsUploaderNotifier* chartNotifier,
                                          CSrvProtResourceUploaderNotifier* resourceNotifier,
                                          const CSrvProtUserData& user, const char* tag, const CChCatalogData* chart,
                                          const CSrvProtResourceData* resource, const vxchar* folder,
                                          unsigned long blockSize);

  void OnFailure(int code) override;
  CInetAddr GetInetAddr() override { return m_address; }
  int StartProtocol(int elapsed) override;
  bool NeedToStartProtocol() override;
  int ManageEvent(int err) override;

  bool CheckForExisitingFile(bool& start);

 private:
  // The record's parts the download uses, whichever its kind.
  const VXString& FileName() const;
  uint32_t FileSize() const;
  uint32_t NameId() const;
  uint32_t Version() const;
  uint32_t Subversion() const;

  bool RecordUsable();
  void Fail(const vxchar* text, int number);
  bool OpenResumeFile(uint64_t onDisk);
  void TakeAnswer();
  void TakeFileSize();
  void TakeBlockSize();
  void TakeBlock();
  void Succeeded();
  void Stage();

  CSrvProtBaseChartsUploaderNotifier* m_chartNotifier;
  CSrvProtResourceUploaderNotifier* m_resourceNotifier;
  CSrvProtUserData m_user;
  CInetAddr m_address;
  c_protocol_tag m_tag;
  std::unique_ptr<CChCatalogData> m_chart;
  std::unique_ptr<CSrvProtResourceData> m_resource;
  VXString m_folder;
  VXString m_resumePath;
  std::unique_ptr<VxIo::CBinStreamFile> m_file;
  uint16_t m_answer = 0;
  uint16_t m_state = kStateStarted;
  uint32_t m_position = 0;
  uint32_t m_blockSize;
  uint32_t m_fileSize = 0;
  uint32_t m_request[2] = {0, 0};
  unsigned char m_word[8] = {};  // what a receive fills, or the request pair as sent
};

class CSrvProtResourceUploader : public CSrvProtBaseChartsUploader {
 public:
  static CSrvProtBaseChartsUploader* Create(CSrvProtResourceUploaderNotifier* notifier, const CSrvProtUserData& user,
                                            const CSrvProtResourceData& record, const vxchar* folder,
                                            unsigned long blockSize);
};

class CSrvProtRoadChartsUploader : public CSrvProtBaseChartsUploader {
 public:
  static CSrvProtBaseChartsUploader* Create(CSrvProtBaseChartsUploaderNotifier* notifier,
                                            const CSrvProtUserData& user, const CChCatalogData& chart,
                                            const vxchar* folder, unsigned long blockSize);
};

class CSrvProtMarineChartsUploader : public CSrvProtBaseChartsUploader {
 public:
  static CSrvProtBaseChartsUploader* Create(CSrvProtBaseChartsUploaderNotifier* notifier,
                                            const CSrvProtUserData& user, const CChCatalogData& chart,
                                            const vxchar* folder, unsigned long blockSize);
};

// Marine for a chart of kind 1, else road.
class CSrvProtCommonChartsUploader : public CSrvProtBaseChartsUploader {
 public:
  static CSrvProtBaseChartsUploader* Create(CSrvProtBaseChartsUploaderNotifier* notifier,
                                            const CSrvProtUserData& user, const CChCatalogData& chart,
                                            const vxchar* folder, unsigned long blockSize);
};
