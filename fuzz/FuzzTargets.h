#pragma once
// The readers a player or a modder can feed a changed file, each as one function that takes the
// file's bytes and must neither crash nor hang on any of them. libFuzzer drives them through
// FuzzMain.cpp (scripts/fuzz NAME SECONDS); the tests replay the corpus in fuzz/corpus/NAME.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

using Target = void (*)(const uint8_t* data, size_t size);

struct NamedTarget {
    const char* name;
    Target run;
};

/// Every target, by the name of its corpus folder.
const std::vector<NamedTarget>& Targets();
/// The target called `name`, or null.
Target Find(const std::string& name);

} // namespace fuzz
