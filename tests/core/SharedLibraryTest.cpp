/*
 * Opens shared libraries by file name and looks up functions in them, checking that a found
 * function can be called and that failures are reported by name through strings the caller passes
 * in.
 */
#include "engine/core/SharedLibrary.h"

#include <cmath>
#include <gtest/gtest.h>

using engine::SharedLibraries;

namespace {

TEST(SharedLibraries, OpensByNameAndFindsFunctions) {
    SharedLibraries libs;
    std::string error;
    ASSERT_TRUE(libs.Open({"libm.so.6"}, error)) << error;
    double (*cosine)(double) = nullptr;
    std::string missing;
    ASSERT_TRUE(libs.Bind(cosine, "cos", missing));
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    // A name no library has leaves the pointer null and names the first one missing.
    void (*nothing)() = nullptr;
    EXPECT_FALSE(libs.Bind(nothing, "vortelak_no_such_function", missing));
    EXPECT_FALSE(libs.Bind(nothing, "vortelak_another_missing_one", missing));
    EXPECT_EQ(nothing, nullptr);
    EXPECT_EQ(missing, "vortelak_no_such_function");
}

TEST(SharedLibraries, AMissingLibraryIsNamedInTheError) {
    SharedLibraries libs;
    std::string error;
    // The first library is the Linux maths library and the second does not exist, so the error
    // must name the one that failed.
    EXPECT_FALSE(libs.Open({"libm.so.6", "libvortelak-not-installed.so.9"}, error));
    EXPECT_NE(error.find("libvortelak-not-installed.so.9"), std::string::npos) << error;
    EXPECT_EQ(libs.Find("vortelak_no_such_function"), nullptr);
}

} // namespace
