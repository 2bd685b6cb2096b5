/*
 * Loops over write until the buffer is used up, moving the start forward after each partial write.
 */
#include "engine/core/FileWrite.h"

#include <cerrno>
#include <unistd.h>

namespace engine {

bool WriteFully(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            // Interrupted before writing anything, so the same range is tried again.
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace engine
