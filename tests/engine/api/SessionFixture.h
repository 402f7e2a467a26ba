// An engine with a status image and a session over a small opaque image, for the session
// and editing entry-point tests; analysis products are planted directly in a session's
// state where a test needs them.
#pragma once

#include "engine/api/LmEngine.h"
#include "engine/session/ImageSession.h"
#include "engine/session/LmInEngine.h"
#include "tests/engine/state/StateFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

// Records the percentages the callback receives; answers 2 (cancel) at one of them.
struct CallbackLog {
    std::vector<int> percents;
    int cancelAt = -1;

    static int record(int percent, void* user)
    {
        auto& log = *static_cast<CallbackLog*>(user);
        log.percents.push_back(percent);
        return percent == log.cancelAt ? 2 : 0;
    }
};

inline LmPlacedImage placed(int x, int y, int width, int height, std::vector<std::uint8_t>* bytes = nullptr)
{
    return LmPlacedImage{x, y, width, height, width, LmFormatStatus, bytes ? bytes->data() : nullptr};
}

class SessionFixture {
public:
    SessionFixture(int height, int width)
        : SessionFixture(height, width, std::vector<std::uint8_t>(std::size_t(4 * width * height), 0xff))
    {
    }
    // Over the given four-channel pixels, row by row.
    SessionFixture(int height, int width, std::vector<std::uint8_t> pixels)
        : height_(height), width_(width), pixels_(std::move(pixels))
    {
        engine = LmInit();
        status = LmNewStatusImage(engine, width, height, 4 * width, LmFormatRgba8, pixels_.data());
        session = beginSession();
    }
    ~SessionFixture()
    {
        // A test may have broken the engine on purpose; it must still be freed.
        if (LmSigned::designatesLive(engine, HandleKind::Engine))
            engine->broken = false;
        EXPECT_EQ(LmFinish(engine), LmOk);
    }
    SessionFixture(const SessionFixture&) = delete;
    SessionFixture& operator=(const SessionFixture&) = delete;

    std::uint8_t& at(int row, int column) { return static_cast<std::uint8_t*>(status->data)[row * status->stride + column]; }
    // Another session over the image.
    LmSession* beginSession()
    {
        return LmBeginSession(engine, width_, height_, 4 * width_, LmFormatRgba8, pixels_.data(), nullptr, nullptr,
                              nullptr);
    }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    std::vector<int> statuses()
    {
        std::vector<int> all;
        for (int r = 0; r < height_; ++r)
            for (int c = 0; c < width_; ++c)
                all.push_back(at(r, c));
        return all;
    }
    void fillStatus(std::uint8_t value)
    {
        for (int r = 0; r < height_; ++r)
            for (int c = 0; c < width_; ++c)
                at(r, c) = value;
    }

    static ImageSession& inner(LmSession* handle) { return imageSessionOf(static_cast<LmInSession&>(*handle)); }
    static int undoCount(LmSession* s)
    {
        int n = -1;
        EXPECT_EQ(LmNumAvailableUndo(s, &n), LmOk);
        return n;
    }
    static int redoCount(LmSession* s)
    {
        int n = -1;
        EXPECT_EQ(LmNumAvailableRedo(s, &n), LmOk);
        return n;
    }

    // Marks `handle` analysed with the given partition labels over its area (every label
    // below `count`), segment labels equal to them, and empty-valued gradient products, as
    // an analysis would leave them.
    // Selects of the session re-partition with `partition` instead of the colour partition,
    // which needs a real analysis.
    static void partitionWith(LmSession* handle, PartitionFunction partition)
    {
        inner(handle).partition = std::move(partition);
    }

    static void plantAnalysis(LmSession* handle, const blitz::Array<std::int32_t, 2>& labels, int count)
    {
        ClassificationState& state = inner(handle).state;
        const IndexRect area = domainOf(state.imageView);
        state.classLabelView.resize(labels.shape());
        state.classLabelView.reindexSelf(labels.base());
        state.classLabelView = labels;
        state.classCount = count;
        state.segmentLabelView.reference(state.classLabelView.copy());
        state.analysisImage.resize(labels.shape());
        state.analysisImage.reindexSelf(labels.base());
        const IndexRect grown = dilateRect(area, IndexRect(0, 0, 4, 4));
        state.gradientImage.resize(blitz::Range(grown.lboundRow, grown.uboundRow),
                                   blitz::Range(grown.lboundColumn, grown.uboundColumn));
        state.gradientView.reference(viewOf(state.gradientImage, area));
        state.widthView.resize(labels.shape());
        state.widthView.reindexSelf(labels.base());
        handle->analysed = 1;
    }

    LmEngine* engine = nullptr;
    LmImage* status = nullptr;
    LmSession* session = nullptr;

private:
    int height_;
    int width_;
    std::vector<std::uint8_t> pixels_;
};
