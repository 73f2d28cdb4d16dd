/*
 * Logs one message through each OstrelDebug call while a capture is active, then compares type and
 * text in call order. The arguments differ in kind too: a literal, a std::string, an int and an
 * exception, which is logged by its what() text.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/Core/Log.h"
#include "ostrel/Debug/OstrelDebug.h"

namespace {

using Engine::LogType;
using Ostrel::OstrelDebug;

TEST(OstrelDebugTest, EachOperationWritesItsSeverityWithTheMessageAsGiven) {
    Engine::LogCapture log;
    OstrelDebug::Log("plain");
    OstrelDebug::LogWarning(std::string("careful"));
    OstrelDebug::LogError(42);
    OstrelDebug::LogException(std::runtime_error("boom"));
    // Stops on a wrong count, as the loop below indexes four entries.
    ASSERT_EQ(log.Entries().size(), 4u);
    const struct {
        LogType type;
        const char* message;
    } expected[] = {
        {LogType::Info, "plain"}, {LogType::Warning, "careful"}, {LogType::Error, "42"}, {LogType::Exception, "boom"}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(log.Entries()[i].Type, expected[i].type) << i;
        EXPECT_EQ(log.Entries()[i].Message, expected[i].message) << "no prefix of its own";
    }
}

}  // namespace
