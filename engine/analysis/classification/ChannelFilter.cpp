#include "engine/analysis/classification/ChannelFilter.h"

#include "engine/base/IndexRect.h"
#include "engine/base/PageBlitzArray.h"
#include "engine/base/Progress.h"
#include "engine/base/RancourFilter.h"
#include "engine/base/ReplicateBorder.h"
#include "engine/base/WorkerThreads.h"

#include <algorithm>
#include <array>
#include <functional>

namespace classification {
namespace {

using Bytes = blitz::Array<std::uint8_t, 2>;

constexpr int kChannels = 3;
// Rows per work item: small enough to keep every processor busy to the end, large enough that
// setting up a filter call costs nothing next to the rows it filters.
constexpr int kBandRows = 64;

// r with its last row and column moved n further out, or its first row and column.
IndexRect grownHigh(const IndexRect& r, int n)
{
    return IndexRect(r.lboundRow, r.lboundColumn, r.uboundRow + n, r.uboundColumn + n);
}
IndexRect grownLow(const IndexRect& r, int n)
{
    return IndexRect(r.lboundRow - n, r.lboundColumn - n, r.uboundRow, r.uboundColumn);
}

// One run of the stage over an image rectangle R with disc size a > 0. Per channel:
//   quantised: the reduced channel over R grown by a on the high side, edges replicated;
//   lowHigh:   the low and high ranks over the disc below and right of each pixel, over R grown
//              by a on the low side, edges replicated;
// then the opening and closing over the disc above and left of each pixel, into the features.
class ChannelFilterRun {
public:
    ChannelFilterRun(const blitz::Array<ImagePixel8, 2>& image, const blitz::Array<AnalysisPixel, 2>& features,
                     const ChannelFilterParams& params)
        : image_(image), features_(features), params_(params), rect_(domainOf(image)),
          kernel_(discKernel(params.discSize)), top_((1 << params.maxBits) - 1),
          bands_(int((rect_.rows() + kBandRows - 1) / kBandRows))
    {
        const int a = params.discSize;
        for (int k = 0; k < kChannels; ++k) {
            quantised_[k] = PageBlitzArray<std::uint8_t>(grownHigh(rect_, a), PageUse::dense);
            lowHigh_[k] = PageBlitzArray<RankPair>(grownLow(rect_, a), PageUse::dense);
        }
    }

    void run(ProgressSpan span)
    {
        forEachChannel([this](int k) { quantise(k); });
        forEachChannelBand([this](int k, const IndexRect& band) { filterLowHigh(k, band); }, span.sub(0.5f));
        forEachChannel([this](int k) { replicateBorder(lowHigh_[k].array(), rect_); });
        forEachChannelBand([this](int k, const IndexRect& band) { filterOpeningAndClosing(k, band); },
                           span.sub(1.0f));
    }

private:
    const blitz::Array<ImagePixel8, 2>& image_;
    const blitz::Array<AnalysisPixel, 2>& features_;
    const ChannelFilterParams params_;
    const IndexRect rect_;
    const blitz::Array<std::int32_t, 2> kernel_;
    const int top_; // the highest reduced value
    const int bands_;
    std::array<PageBlitzArray<std::uint8_t>, kChannels> quantised_;
    std::array<PageBlitzArray<RankPair>, kChannels> lowHigh_;

    static void forEachChannel(const std::function<void(int)>& work)
    {
        runNumberedWorkItems(kChannels - 1, WorkerCount::onePerProcessor, work);
    }

    void forEachChannelBand(const std::function<void(int, const IndexRect&)>& work, ProgressSpan span) const
    {
        runNumberedWorkItems(
            kChannels * bands_ - 1, WorkerCount::onePerProcessor,
            [&](int item) {
                const int first = rect_.lboundRow + (item % bands_) * kBandRows;
                work(item / bands_, IndexRect(first, rect_.lboundColumn,
                                              std::min(first + kBandRows - 1, rect_.uboundRow), rect_.uboundColumn));
            },
            span);
    }

    Bytes channel(int k) const { return image_.extractComponent(std::uint8_t(), 2 - k, 4); }
    Bytes feature(int byte) const { return features_.extractComponent(std::uint8_t(), byte, 6); }

    void quantise(int k)
    {
        quantiseChannel(viewOf(quantised_[k].array(), rect_), channel(k), 8 - params_.maxBits);
        replicateBorder(quantised_[k].array(), rect_);
    }

    // The windows of `band`, reaching a rows and columns beyond it towards higher indices.
    void filterLowHigh(int k, const IndexRect& band) const
    {
        const float t = params_.rankFraction;
        rancourFilterB(viewOf(lowHigh_[k].array(), band),
                       viewOf(quantised_[k].array(), grownHigh(band, params_.discSize)), kernel_, {t, 1.0f - t}, 0,
                       top_, ProgressSpan());
    }

    // The windows of `band`, reaching a rows and columns beyond it towards lower indices.
    void filterOpeningAndClosing(int k, const IndexRect& band) const
    {
        const float t = params_.rankFraction;
        const blitz::Array<RankPair, 2> lowHigh = viewOf(lowHigh_[k].array(), grownLow(band, params_.discSize));
        rancourFilter(viewOf(feature(k), band), Bytes(lowHigh.extractComponent(std::uint8_t(), 0, 2)), kernel_,
                      1.0f - t, 0, top_, ProgressSpan());
        rancourFilter(viewOf(feature(k + 3), band), Bytes(lowHigh.extractComponent(std::uint8_t(), 1, 2)), kernel_, t,
                      0, top_, ProgressSpan());
    }
};

} // namespace

blitz::Array<std::int32_t, 2> discKernel(std::int32_t discSize)
{
    blitz::Array<std::int32_t, 2> kernel(discSize + 1, discSize + 1);
    const float centre = float(discSize) * 0.5f;
    const float radius2 = (centre + 0.5f) * (centre + 0.5f);
    for (int i = 0; i <= discSize; ++i)
        for (int j = 0; j <= discSize; ++j) {
            const float di = float(i) - centre, dj = float(j) - centre;
            kernel(i, j) = dj * dj + di * di <= radius2 ? 1 : 0;
        }
    return kernel;
}

void quantiseChannel(const blitz::Array<std::uint8_t, 2>& destination, const blitz::Array<std::uint8_t, 2>& source,
                     int shift)
{
    Bytes d = destination;
    d = source >> shift;
}

blitz::Array<AnalysisPixel, 2> filterChannels(const blitz::Array<ImagePixel8, 2>& image,
                                             const ChannelFilterParams& params, ProgressSpan span)
{
    blitz::Array<AnalysisPixel, 2> features(image.shape());
    adviseDense(features);
    features.reindexSelf(image.base());
    if (features.numElements() == 0)
        return features; // no storage to take channel views of
    if (params.discSize == 0) {
        for (int k = 0; k < kChannels; ++k) {
            Bytes opening = features.extractComponent(std::uint8_t(), k, 6);
            Bytes closing = features.extractComponent(std::uint8_t(), k + 3, 6);
            closing = image.extractComponent(std::uint8_t(), 2 - k, 4);
            opening = closing;
        }
        return features;
    }
    ChannelFilterRun(image, features, params).run(span);
    return features;
}

} // namespace classification
