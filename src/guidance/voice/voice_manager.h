// The voice manager: the voice packs of the current language (installed
// voice packages first, else the sub-folders of the voice folder), the
// sound-file path of a wave of the selected pack, and playing a wave by
// sending that path to the host on the command stream. Guidance layer.
#pragma once

#include <cstdint>

#include "foundation/text/wide_string.h"
#include "mapview/workspace/neighbour_services.h"

// What the voice manager needs of the layers above; start-up registers
// them. A null member stands for a neighbour that is not there.
struct VxVoiceLinks {
  // The short name of a language ("en"), null when the language is unknown.
  const vxchar* (*languageShortName)(unsigned language) = nullptr;
  // Queues one 8-bit command for the host.
  void (*sendCommand)(const char* text) = nullptr;
};
void VxSetVoiceLinks(const VxVoiceLinks& links);
// Registers the links and has the work space make the voice manager below.
void VxRegisterVoicePacks(const VxVoiceLinks& links);

class VXVoiceManagerImpl : public VXVoiceManager {
 public:
  // Room for this many packs is taken at once.
  static constexpr unsigned kReservedPacks = 16;
  // The command buffer the host's text is built in, terminator included.
  static constexpr unsigned kCommandBytes = 256;

  explicit VXVoiceManagerImpl(const vxchar* folder);

  void SetFolder(const vxchar* folder) override;
  void SetCurVoicePackName(const vxchar* name) override;
  VXString GetCurVoicePackName() const override { return m_pack; }
  const vx_vector<VXString>& GetVoicePackList() const override { return m_packs; }
  void SetLanguage(uint32_t language) override;
  int MakeVoicePackList(VXPackageManager* packages) override;
  // Valid until the next call; null for a null name, and for a wave or
  // folder pack name that is not a single name (a separator, "." or "..").
  const vxchar* MakeWavePath(const vxchar* name) override;
  void PlayWave(const vxchar* name, bool sync) override;
  bool GetPlaySounds() const override { return m_playSounds != 0; }
  void SetPlaySounds(bool play) override { m_playSounds = play ? 1 : 0; }

 private:
  bool addPackages(VXPackageManager* packages);
  void addFolders();

  VXString m_folder;
  VXString m_pack{u"default"};
  VXString m_language{u"en"};
  vx_vector<VXString> m_packs;
  // Packs that come from installed packages: pack name -> package folder.
  vx_map<VXString, VXString> m_packFolders;
  VXString m_path;
  uint8_t m_playSounds = 1;
};
