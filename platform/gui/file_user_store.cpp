#include "platform/user_store.h"

#include <QByteArray>
#include <QDir>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QString K(const std::string& key) { return Q(NormalizeUserStoreKey(key)); }

std::string DefaultFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : "/tmp") + "/.config";
  }
  return base + "/Orlend";
}

class CFileUserStore final : public IUserStore {
 public:
  explicit CFileUserStore(const std::string& path)
      : settings_(Q(path), QSettings::IniFormat), lockPath_(path + ".claim") {}
  ~CFileUserStore() override {
    if (lockFd_ >= 0) ::close(lockFd_);
  }

  int GetInt(const std::string& key, int64_t& out) override {
    Reload();
    QVariant v = settings_.value(K(key));
    if (!v.isValid()) return 1;
    if (v.typeId() == QMetaType::QByteArray) return 2;
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (!ok) return 2;
    out = n;
    return 0;
  }
  int GetString(const std::string& key, std::string& out) override {
    Reload();
    QVariant v = settings_.value(K(key));
    if (!v.isValid()) return 1;
    if (v.typeId() == QMetaType::QByteArray || !v.canConvert<QString>()) return 2;
    out = v.toString().toStdString();
    return 0;
  }
  int GetBytes(const std::string& key, std::vector<uint8_t>& out) override {
    Reload();
    QVariant v = settings_.value(K(key));
    if (!v.isValid()) return 1;
    if (v.typeId() != QMetaType::QByteArray) return 2;
    const QByteArray b = v.toByteArray();
    out.assign(b.begin(), b.end());
    return 0;
  }
  int SetInt(const std::string& key, int64_t value) override {
    settings_.setValue(K(key), static_cast<qlonglong>(value));
    return Flush();
  }
  int SetString(const std::string& key, const std::string& value) override {
    settings_.setValue(K(key), Q(value));
    return Flush();
  }
  int SetBytes(const std::string& key, const std::vector<uint8_t>& value) override {
    settings_.setValue(K(key), QByteArray(reinterpret_cast<const char*>(value.data()),
                                          static_cast<qsizetype>(value.size())));
    return Flush();
  }
  int Remove(const std::string& key) override {
    settings_.remove(K(key));
    return Flush();
  }
  int Flush() override {
    settings_.sync();
    return settings_.status() == QSettings::NoError ? 0 : 1;
  }
  // An advisory lock on a file beside the store: every process using this store takes the
  // same one, and the system drops it when a holder dies. Not "<store>.lock": QSettings
  // keeps a lock file of its own under that name for every sync, and would wait for ours.
  int Lock() override {
    if (lockFd_ >= 0) return 1;
    const int fd = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return 1;
    int r;
    do r = ::flock(fd, LOCK_EX);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
      ::close(fd);
      return 1;
    }
    lockFd_ = fd;
    // What another holder wrote before it let go is read from here on.
    Reload();
    return 0;
  }
  void Unlock() override {
    if (lockFd_ < 0) return;
    ::flock(lockFd_, LOCK_UN);
    ::close(lockFd_);
    lockFd_ = -1;
  }

 private:
  // Another process (a second start of the game, a tool) may have written the file since
  // it was opened; a read answers from the file as it is now, as the registry does.
  void Reload() { settings_.sync(); }

  QSettings settings_;
  std::string lockPath_;
  int lockFd_ = -1;
};

}  // namespace

std::unique_ptr<IUserStore> MakeFileUserStore(const std::string& folderUtf8,
                                              const std::string& application) {
  const std::string folder = folderUtf8.empty() ? DefaultFolder() : folderUtf8;
  QDir().mkpath(Q(folder));
  return std::make_unique<CFileUserStore>(folder + "/" + application + ".ini");
}

}  // namespace platform
