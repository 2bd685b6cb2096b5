#include "PrivateTmpfs.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace vtest {
namespace {

bool WriteFile(const char* path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out.flush());
}

// A mount namespace of this process's own: as root a plain one, otherwise inside a user namespace
// that maps this user to root (only a single-threaded process may enter one).
std::string EnterOwnMountNamespace() {
    if (::unshare(CLONE_NEWNS) == 0) return "";
    const int rootErr = errno;
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return std::string("cannot make a mount namespace (") + std::strerror(rootErr) + ", then " +
               std::strerror(errno) + " for a user namespace)";
    if (!WriteFile("/proc/self/setgroups", "deny") ||
        !WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
        return "cannot map this user in a user namespace";
    return "";
}

} // namespace

PrivateTmpfs::PrivateTmpfs(const std::string& dir, const std::string& sizeOption)
    : dir_(dir), filler_(dir + "/filler") {
    error_ = EnterOwnMountNamespace();
    if (!error_.empty()) return;
    // Without this a mount under a shared root would show up in the parent namespace as well.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        error_ = std::string("cannot make the mounts private (") + std::strerror(errno) + ")";
        return;
    }
    const std::string options = "size=" + sizeOption + ",mode=0700";
    if (::mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        error_ = std::string("cannot mount a tmpfs on ") + dir + " (" + std::strerror(errno) + ")";
        return;
    }
    mounted_ = true;
}

PrivateTmpfs::~PrivateTmpfs() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
}

long long PrivateTmpfs::FreeBytes() const {
    struct statvfs s {};
    if (::statvfs(dir_.c_str(), &s) != 0) return -1;
    return static_cast<long long>(s.f_bavail) * static_cast<long long>(s.f_frsize);
}

bool PrivateTmpfs::LeaveFree(long long bytes) {
    ::unlink(filler_.c_str());
    const long long take = FreeBytes() - bytes;
    if (take <= 0) return true;
    const int fd = ::open(filler_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool ok = ::posix_fallocate(fd, 0, static_cast<off_t>(take)) == 0;
    ::close(fd);
    return ok;
}

} // namespace vtest
