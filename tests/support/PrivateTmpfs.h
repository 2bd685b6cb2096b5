#pragma once
// A tiny tmpfs mounted in a mount namespace of this process's own, so only this process and its
// children see it and nothing stays mounted when the process ends, however it ends. Mounting needs
// root or unprivileged user namespaces; where neither is allowed (some CI sandboxes) `error` says
// why and the caller skips.
#include <string>

namespace vtest {

class PrivateTmpfs {
public:
    /// Mounts a tmpfs of `sizeOption` (as mount takes it, e.g. "64k") on the existing folder `dir`.
    PrivateTmpfs(const std::string& dir, const std::string& sizeOption);
    ~PrivateTmpfs();
    PrivateTmpfs(const PrivateTmpfs&) = delete;
    PrivateTmpfs& operator=(const PrivateTmpfs&) = delete;

    bool mounted() const { return mounted_; }
    /// Why the mount failed; empty when mounted.
    const std::string& error() const { return error_; }
    /// Bytes still free on the mount.
    long long FreeBytes() const;
    /// Grows or shrinks a filler file so that about `bytes` stay free (rounded to whole pages).
    bool LeaveFree(long long bytes);

private:
    std::string dir_, filler_;
    bool mounted_ = false;
    std::string error_;
};

} // namespace vtest
