#include "platform/secret_key_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <string>

#include "foundation/checksums/secret_store.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/storage/wide_file.h"
#include "platform/folders.h"

namespace {

constexpr size_t kKeyBytes = 32;
// Two threads making the key at once would each write their own.
std::mutex g_keyFileMutex;

bool readAll(int fd, uint8_t* out, size_t n) {
  while (n > 0) {
    const ssize_t got = read(fd, out, n);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    out += got;
    n -= size_t(got);
  }
  return true;
}

bool writeAll(int fd, const uint8_t* data, size_t n) {
  while (n > 0) {
    const ssize_t put = write(fd, data, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    data += put;
    n -= size_t(put);
  }
  return true;
}

// 1 read, 0 refused, -1 no such file.
int readKey(const std::string& path, uint8_t key[32]) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return -1;
    trace("secret key file cannot be opened (errno %d)", errno);
    return 0;
  }
  struct stat info;
  const bool fits = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                    info.st_size == static_cast<off_t>(kKeyBytes) && readAll(fd, key, kKeyBytes);
  close(fd);
  if (!fits) trace("secret key file is not a %zu-byte file; refused", kKeyBytes);
  return fits ? 1 : 0;
}

bool createKey(const std::string& path, uint8_t key[32]) {
  if (!VxRandomBytes(key, kKeyBytes)) {
    trace("secret key: no random bytes");
    return false;
  }
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    trace("secret key file cannot be created (errno %d)", errno);
    return false;
  }
  const bool written = fchmod(fd, 0600) == 0 && writeAll(fd, key, kKeyBytes) && fsync(fd) == 0;
  close(fd);
  if (!written) {
    unlink(path.c_str());  // ours, and short: it would be refused on the next read
    trace("secret key file cannot be written");
  }
  return written;
}

}  // namespace

bool VxLoadOrCreateKeyFile(const vxchar* path, uint8_t key[32]) {
  if (path == nullptr || path[0] == 0) return false;
  const std::string system = VxPathToSystem(path);
  std::lock_guard<std::mutex> lock(g_keyFileMutex);
  const int found = readKey(system, key);
  if (found >= 0) return found == 1;
  return createKey(system, key);
}

bool VxDocumentsSecretKey(uint8_t key[32]) {
  vxchar path[VX_PATH_UNITS];
  return VxLoadOrCreateKeyFile(AddDocumentsFolder(path, u"secret.key"), key);
}
