// The suites run with the environment the test build sets up: offscreen Qt and the
// locations of the source and build trees that fixtures use.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(TestEnvironment, CarriesTheBuildSettings) {
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    ASSERT_NE(qpa, nullptr);
    EXPECT_EQ(std::string(qpa), "offscreen");
    EXPECT_NE(std::getenv("ORRAVEL_SOURCE_DIR"), nullptr);
    EXPECT_NE(std::getenv("ORRAVEL_BINARY_DIR"), nullptr);
}
