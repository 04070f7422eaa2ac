// Reading images from the open language-pack archive: whole entries by name
// or remembered position, decoding, the images named by entry path with
// their "_mask." companions, and the registration walk over the archive.
#include <cstring>
#include <new>

#include "foundation/diagnostics/trace.h"
#include "foundation/text/text_convert.h"
#include "foundation/text/wide_runtime.h"
#include "graphics/bitmaps/bitmap_file.h"
#include "gui/images/image_container.h"
#include "gui/xml/lang_pack_archive.h"

namespace {

// No interface image comes near this; a directory record announcing more is
// damaged or hostile, and its size must not become an allocation.
const uLong kMaxEntryBytes = 64u << 20;

// The current entry of the archive read whole; null on any failure.
void* ReadCurrentEntry(unzFile zip, unsigned int& size) {
  unz_file_info64 info;
  char name[256];
  if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) return nullptr;
  if (info.uncompressed_size == 0 || info.uncompressed_size > kMaxEntryBytes) {
    trace("Image entry '%s' refused: it announces %llu bytes", name,
          static_cast<unsigned long long>(info.uncompressed_size));
    return nullptr;
  }
  if (unzOpenCurrentFile(zip) != UNZ_OK) return nullptr;
  const uint32_t want = static_cast<uint32_t>(info.uncompressed_size);
  void* data = chkMalloc(0, want, __FILE__, __LINE__);
  const int got = data ? unzReadCurrentFile(zip, data, want) : -1;
  // The close checks the entry's CRC-32: damaged bytes are no image.
  const int closed = unzCloseCurrentFile(zip);
  if (got < 0 || static_cast<uint32_t>(got) != want || closed != UNZ_OK) {
    if (data) chkFree(0, data, __FILE__, __LINE__);
    return nullptr;
  }
  size = want;
  return data;
}

bool IsZeroPos(const unz_file_pos& pos) { return pos.pos_in_zip_directory == 0 && pos.num_of_file == 0; }

// The decoded entry at path with its mask companion, or an empty bitmap.
BMP* DecodeNamed(const VXString& name) {
  const VXString path = GetLangPackPath() + name;
  unsigned size = 0;
  void* data = OpenFile(path.c_str(), size);
  if (data == nullptr) return CreateBmp();
  BMP* image = LoadMemBmp(path.c_str(), data, size);
  chkFree(0, data, __FILE__, __LINE__);
  if (image == nullptr) return CreateBmp();
  const int dot = name.ReverseFind(u'.');
  const VXString ext = dot >= 0 ? name.Mid(dot + 1) : VXString();
  const VXString maskName = name.Left(static_cast<int>(name.size() - ext.size() - 1)) + u"_mask." + ext;
  const VXString maskPath = GetLangPackPath() + maskName;
  void* maskData = OpenFile(maskPath.c_str(), size);
  if (maskData == nullptr) {
    SetBmpTransparentColor(image, 255, 0, 255);
    return image;
  }
  if (BMP* mask = LoadMemBmp(maskPath.c_str(), maskData, size)) {
    AddMaskFromBmp(image, mask, 0);
    DeleteBmp(mask);
  }
  chkFree(0, maskData, __FILE__, __LINE__);
  return image;
}

// "folder" and "file" of an entry path of one folder level; false otherwise.
bool SplitEntry(const VXString& path, VXString* folder, VXString* file) {
  const int slash = path.Find(u'/');
  if (slash <= 0 || path.Find(u'/', slash + 1) >= 0) return false;
  *folder = path.Left(slash);
  *file = path.Mid(slash + 1);
  return !file->empty();
}

// Registers one entry; false when it is not an image of the pack's sets.
bool RegisterEntry(CImageContainer* images, const VXString& path, const VXString& palette, unz_file_pos& pos) {
  VXString folder, file;
  if (!SplitEntry(path, &folder, &file)) return false;
  const int dot = file.ReverseFind(u'.');
  if (dot <= 0 || file.Mid(dot + 1).CompareNoCase(u"bmp") != 0) return false;
  const VXString lowerFolder = folder.LowerCase();
  if (lowerFolder.compare(0, 3, u"day") == 0 && lowerFolder != palette) return false;
  VXString base = file.Left(dot);
  const int mask = base.ReverseFind(u"_mask");
  if (mask >= 0) base = base.Left(mask);
  const VXString name = lowerFolder == VXString(u"general") ? base : folder + u":" + base;
  if (mask >= 0) images->AddImageMask(name.c_str(), pos);
  else images->AddImageInfo(name.c_str(), pos);
  return true;
}

}  // namespace

void* OpenFile(const vxchar* path, unsigned int& size) {
  if (path == nullptr || path[0] == 0) return nullptr;
  const vxchar* sep = vxwcsrchr(path, u'\\');
  const vxchar* entry = sep ? sep + 1 : path;
  char name[256];
  if (wide2str(VX_CP_DEFAULT, entry, -1, name, sizeof name) < 0) return nullptr;
  unzFile zip = static_cast<unzFile>(LangPackZipOpen());
  if (zip == nullptr || unzLocateFile(zip, name, 1) != UNZ_OK) return nullptr;
  return ReadCurrentEntry(zip, size);
}

void* OpenFile(unz_file_pos& pos, unsigned int& size) {
  unzFile zip = static_cast<unzFile>(LangPackZipOpen());
  if (zip == nullptr || IsZeroPos(pos) || unzGoToFilePos(zip, &pos) != UNZ_OK) return nullptr;
  return ReadCurrentEntry(zip, size);
}

BMP* LoadFromDisk(const vxchar* name, unz_file_pos& pos) {
  unsigned size = 0;
  void* data = OpenFile(pos, size);
  if (data == nullptr) return nullptr;
  BMP* bmp = LoadMemBmp(name, data, size);
  chkFree(0, data, __FILE__, __LINE__);
  return bmp;
}

VXBmp* CImageContainer::GetImageByName(const vxchar* name) {
  const VXString key(name ? name : u"");
  VXBmp*& slot = m_bitmaps[key];
  if (slot != nullptr) return slot;
  VXBmp* bmp = new VXBmp();
  BMP* decoded = DecodeNamed(key);
  if (decoded != nullptr) {
    DeleteBmp(bmp->m_bmp);
    bmp->m_bmp = decoded;
  }
  slot = bmp;
  return bmp;
}

int RegisterPackImages(CImageContainer* images) {
  unzFile zip = static_cast<unzFile>(LangPackZipOpen());
  if (images == nullptr || zip == nullptr) return 0;
  const VXString palette = GetCurPaletteName();
  int count = 0;
  for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
    char raw[256];
    unz_file_info info;
    unz_file_pos pos;
    // A name as long as the buffer comes back cut and unterminated.
    if (unzGetCurrentFileInfo(zip, &info, raw, sizeof raw, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.size_filename >= sizeof raw || unzGetFilePos(zip, &pos) != UNZ_OK) {
      continue;
    }
    vxchar wide[256];
    if (str2wide(VX_CP_DEFAULT, raw, -1, wide, 256) < 0) continue;
    if (RegisterEntry(images, VXString(wide), palette, pos)) ++count;
  }
  return count;
}
