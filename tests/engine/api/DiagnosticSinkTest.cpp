#include "tests/engine/api/SessionFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void recordLine(const char* line, void* userData) { static_cast<std::vector<std::string>*>(userData)->push_back(line); }

// Restores the standard streams however a test ends, so no later test writes into a dead log.
struct SinkScope {
    explicit SinkScope(std::vector<std::string>& lines) { LmSetDiagnosticSink(&recordLine, &lines); }
    ~SinkScope() { LmSetDiagnosticSink(nullptr, nullptr); }
    SinkScope(const SinkScope&) = delete;
    SinkScope& operator=(const SinkScope&) = delete;
};

} // namespace

// Every diagnostic line reaches the sink instead of the standard streams: a sub-session's
// status array bounds, the blending method traces and the undo count of a partial run.
TEST(DiagnosticSink, ReceivesEveryLineTheStandardStreamsWouldHaveShown)
{
    SessionFixture f(8, 10);
    f.session->analysed = 1;
    f.fillStatus(LmStatusKeep);
    for (int column = 5; column < 10; ++column)
        f.at(3, column) = LmStatusDelete;
    LmPlacedImage patch = placed(2, 1, 4, 3);
    LmSession* sub = LmBeginSubSession(f.session, &patch, 0, nullptr, nullptr, nullptr);
    ASSERT_NE(sub, nullptr);
    LmPlacedImage stroke = placed(2, 1, 1, 1);
    std::vector<std::uint8_t> output(8 * 10 * 4, 0), source(8 * 10 * 4, 0x80);
    LmPlacedImage area = placed(0, 0, 10, 4);

    std::vector<std::string> lines;
    {
        SinkScope scope(lines);
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        EXPECT_EQ(LmSelect(sub, f.status, &stroke, LmStatusKeep, 0x0f, 0, 0.0f, nullptr, nullptr), LmOk);
        EXPECT_EQ(LmGenerateMask(f.session, &area, 10, 8, 40, LmFormatRgba8, output.data(), 10, 8, 40, LmFormatRgba8,
                                 source.data(), f.status, nullptr, 0, 0.0f, 0.5f, nullptr, 0, nullptr, nullptr),
                  LmOk);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"status array's dimensions: [[0,0], [2,3]]",
                                               "Reindexing from [0,0] to [1,2]", "---Octaves---", "nUndo 0"}));

    // Without a sink the lines are back on the standard error stream.
    testing::internal::CaptureStderr();
    EXPECT_EQ(LmSelect(sub, f.status, &stroke, LmStatusKeep, 0x0f, 0, 0.0f, nullptr, nullptr), LmOk);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "status array's dimensions: [[0,0], [2,3]]\nReindexing from [0,0] to [1,2]\n");
}
