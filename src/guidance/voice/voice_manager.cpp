/*
 * Turns a wave name into a sound-file path and sends that path to the host as a command. The
 * language and the selected pack decide the path, and the map filled by MakeVoicePackList decides
 * whether it starts in a package folder or in the voice folder. After a change of folder or
 * language the list must be made again, since the setters do not refresh it.
 */
#include "guidance/voice/voice_manager.h"

#include <cstring>

#include "foundation/diagnostics/trace.h"
#include "foundation/text/code_page.h"
#include "platform/command_interface.h"
#include "platform/file_search.h"
#include "platform/platform_services.h"

namespace {

// Shared by all voice managers. Until links are set, SetLanguage changes nothing and PlayWave
// sends nothing.
VxVoiceLinks g_links;

VXString afterLastSlash(const VXString& path) {
  const int at = path.ReverseFind(u'/');
  return at < 0 ? path : path.Mid(at + 1);
}

bool startsWith(const VXString& text, const VXString& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// A pack or wave name names one file or folder of the pack: the pack name
// comes from the settings and a wave may be a dictionary's acronym, and
// neither may reach outside the voice folder.
bool isSingleName(const VXString& name) {
  return name.compare(u".") != 0 && name.compare(u"..") != 0 && name.Find(u'/') < 0 &&
         name.Find(u'\\') < 0;
}

}  // namespace

void VxSetVoiceLinks(const VxVoiceLinks& links) { g_links = links; }

void VxRegisterVoicePacks(const VxVoiceLinks& links) {
  VxSetVoiceLinks(links);
  // The current factories are read first so that replacing the voice maker leaves the others as
  // they were.
  VxNeighbourFactories make = VxGetNeighbourFactories();
  make.voices = []() -> VXVoiceManager* { return new VXVoiceManagerImpl(nullptr); };
  VxSetNeighbourFactories(make);
}

VXVoiceManagerImpl::VXVoiceManagerImpl(const vxchar* folder) {
  m_packs.reserve(kReservedPacks);
  if (folder != nullptr) SetFolder(folder);
}

void VXVoiceManagerImpl::SetFolder(const vxchar* folder) {
  if (folder != nullptr) m_folder = folder;
}

void VXVoiceManagerImpl::SetCurVoicePackName(const vxchar* name) {
  if (name != nullptr) m_pack = name;
}

void VXVoiceManagerImpl::SetLanguage(uint32_t language) {
  if (g_links.languageShortName == nullptr) return;
  const vxchar* name = g_links.languageShortName(language);
  if (name != nullptr) m_language = name;
}

int VXVoiceManagerImpl::MakeVoicePackList(VXPackageManager* packages) {
  m_packs.clear();
  m_packFolders.clear();
  // Installed packages win: the folder is not searched when any matches.
  if (!addPackages(packages)) addFolders();
  return static_cast<int>(m_packs.size());
}

bool VXVoiceManagerImpl::addPackages(VXPackageManager* packages) {
  if (packages == nullptr) return false;
  const vx_vector<VXPackage> voices = packages->GetPackages(VXPackage::kVoice);
  for (const VXPackage& p : voices) {
    // The language is matched as a prefix of the package id, so "en" also takes an id that starts
    // with "en-".
    if (!startsWith(p.id, m_language)) continue;
    // When two packages share a name the later folder wins, though the name is listed twice.
    m_packFolders[p.name] = p.folder;
    m_packs.push_back(p.name);
  }
  return !m_packs.empty();
}

void VXVoiceManagerImpl::addFolders() {
  const VXString languageFolder = m_folder + u"/" + m_language + u"/";
  bool current = false;
  for (const VXString& entry : SearchFiles(languageFolder.c_str(), u"*", true)) {
    const VXString name = afterLastSlash(entry);
    // The folder's own entries are no packs.
    if (name.empty() || name == u"." || name == u"..") continue;
    m_packs.push_back(name);
    if (name.CompareNoCase(m_pack.c_str()) == 0) current = true;
  }
  // A selected pack that is not among the folders gives way to the first one found. The package
  // branch leaves the selection alone.
  if (!current && !m_packs.empty()) m_pack = m_packs.front();
}

const vxchar* VXVoiceManagerImpl::MakeWavePath(const vxchar* name) {
  if (name == nullptr) return nullptr;
  const auto package = m_packFolders.find(m_pack);
  const bool inPackage = package != m_packFolders.end();
  // A package's pack name is only a key to its folder and needs no check; a folder pack's name
  // becomes part of the path.
  if (!isSingleName(name) || (!inPackage && !isSingleName(m_pack))) {
    trace("voice name leaves its pack, not played");
    return nullptr;
  }
  const VXString ending = VXString(name) + u"." + m_language + u".wav";
  if (inPackage) {
    m_path = package->second + ending;
  } else {
    // No slash is put after m_folder here, so the folder has to be set with one at its end.
    m_path = m_folder + m_language + u"/" + m_pack + u"/" + ending;
  }
  return m_path.c_str();
}

void VXVoiceManagerImpl::PlayWave(const vxchar* name, bool sync) {
  int volume = 0;
  GetCommandProcessor()->GetVolume(volume);
  if (name == nullptr || m_playSounds == 0 || volume == 0) return;
  const VXString lower = VXString(name).LowerCase();
  const vxchar* built = MakeWavePath(lower.c_str());
  if (built == nullptr) return;
  // The built path points into m_path, which the next MakeWavePath overwrites, so a copy is taken.
  const VXString path = built;
  const vxchar* postfix = sync ? VXGetPlayWaveSyncPostfix() : nullptr;
  const VXString text = postfix != nullptr ? path + postfix : path;
  // A cut path would name another file: such a wave is not sent at all.
  if (text.size() + 1 > kCommandBytes) {
    trace("voice path too long (%u units), not played", static_cast<unsigned>(text.size()));
    return;
  }
  // The length test above counts the postfix too: 255 units pass, 256 do not.
  char command[kCommandBytes];
  FromUnicode(command, text.c_str());
  if (g_links.sendCommand != nullptr) g_links.sendCommand(command);
}
