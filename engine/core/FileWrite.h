#pragma once
// Writing a whole buffer to a file descriptor, for the files the game saves by temp file and rename.
#include <string>

namespace engine {

/// Writes every byte of `data` to `fd`, again after interrupted or short writes; false on an error
/// (errno tells which), with part of the data perhaps written.
bool WriteFully(int fd, const std::string& data);

} // namespace engine
