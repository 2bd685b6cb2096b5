#pragma once
// Running the command-line tools (espeak-ng, sox) without a shell.
#include "Common.h"

namespace assetgen {

/// Runs a program with arguments, its output going to `logFile`; fails with the log's tail on a non-zero
/// exit.
Status RunProgram(const std::vector<std::string>& argv, const fs::path& logFile);

} // namespace assetgen
