// Photographs, trimaps and ground-truth mattes as the engine demo and the end-to-end test
// read them, the statuses a trimap gives at the working size, and the alpha error of a
// cut-out over the trimap's unknown pixels.
#pragma once

#include "engine/api/LmEngine.h"

#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace matting {

inline bool hasSixteenBitChannels(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_Grayscale16:
        return true;
    default:
        return false;
    }
}

// A photograph in one of the two layouts the engine cuts out: four 8-bit channels
// (LmFormatRgba8) or, for 16-bit files, four 16-bit channels with full scale 0xffff
// (LmFormatRgba16). Null when the file cannot be read. loadedAs gives an image read
// otherwise the same layout.
inline QImage loadedAs(const QImage& image)
{
    return image.convertToFormat(hasSixteenBitChannels(image.format()) ? QImage::Format_RGBA64
                                                                        : QImage::Format_RGBA8888);
}

inline QImage loadPhotograph(const std::string& path)
{
    const QImage image(QString::fromStdString(path));
    return image.isNull() ? image : loadedAs(image);
}

inline int32_t engineFormatOf(const QImage& photograph)
{
    return photograph.format() == QImage::Format_RGBA64 ? LmFormatRgba16 : LmFormatRgba8;
}

// The value of white and of an opaque alpha in an engine pixel format.
inline int fullScaleOf(int32_t format)
{
    return format == LmFormatRgba16 ? 0xffff : format == LmFormatRgba16Half ? 0x8000 : 0xff;
}

namespace detail {

// Every sample of a four-channel 16-bit image multiplied by `factor`, rounded.
inline QImage rescaledSamples(const QImage& image, double factor)
{
    QImage copy = image.convertToFormat(QImage::Format_RGBA64);
    for (int row = 0; row < copy.height(); ++row) {
        auto* samples = reinterpret_cast<uint16_t*>(copy.scanLine(row));
        for (int i = 0; i < 4 * copy.width(); ++i)
            samples[i] = uint16_t(std::lround(samples[i] * factor));
    }
    return copy;
}

} // namespace detail

// A photograph's samples in the half 16-bit scale (LmFormatRgba16Half, white 0x8000), kept in
// an RGBA64 image that only the engine reads: Qt takes its samples for the full 16-bit scale.
inline QImage halfScaleCopy(const QImage& photograph)
{
    return detail::rescaledSamples(photograph, double(0x8000) / 0xffff);
}

// The four 8-bit channels of a photograph whose samples are in the engine format `format`.
inline QImage eightBitCopy(const QImage& photograph, int32_t format)
{
    if (format == LmFormatRgba16Half)
        return detail::rescaledSamples(photograph, double(0xffff) / 0x8000).convertToFormat(QImage::Format_RGBA8888);
    return photograph.format() == QImage::Format_RGBA8888 ? photograph
                                                           : photograph.convertToFormat(QImage::Format_RGBA8888);
}

// A trimap: one grey byte per pixel, 0 Delete, 255 Keep, anything else Blend.
inline QImage loadTrimap(const std::string& path)
{
    const QImage image(QString::fromStdString(path));
    return image.isNull() ? image : image.convertToFormat(QImage::Format_Grayscale8);
}

// A ground-truth matte, kept at 16 bits so that 8- and 16-bit files compare alike.
inline QImage loadMatte(const std::string& path)
{
    const QImage image(QString::fromStdString(path));
    return image.isNull() ? image : image.convertToFormat(QImage::Format_Grayscale16);
}

inline uint8_t statusOfTrimapValue(uint8_t value)
{
    return value == 255 ? LmStatusKeep : value == 0 ? LmStatusDelete : LmStatusBlend;
}

// The statuses of the working image that the resolution divisor makes from a photograph of
// the trimap's size, row by row. A working pixel stands for the divisor x divisor block of
// photograph pixels that the reduction and the cut-out give it (cut short at the last row and
// column): Keep or Delete when the block's trimap values all agree, Blend otherwise, so that
// a reduced trimap never narrows the band left to blending.
inline std::vector<uint8_t> statusesFromTrimap(const QImage& trimap, int divisor)
{
    const int width = (trimap.width() + divisor - 1) / divisor;
    const int height = (trimap.height() + divisor - 1) / divisor;
    std::vector<uint8_t> statuses(std::size_t(width) * std::size_t(height));
    for (int row = 0; row < height; ++row) {
        const int rowEnd = std::min((row + 1) * divisor, trimap.height());
        uint8_t* out = statuses.data() + std::size_t(row) * std::size_t(width);
        for (int column = 0; column < width; ++column) {
            const int columnEnd = std::min((column + 1) * divisor, trimap.width());
            unsigned classes = 0;
            for (int r = row * divisor; r < rowEnd; ++r) {
                const uint8_t* line = trimap.constScanLine(r);
                for (int c = column * divisor; c < columnEnd; ++c)
                    classes |= statusOfTrimapValue(line[c]);
            }
            out[column] = classes == LmStatusKeep || classes == LmStatusDelete ? uint8_t(classes) : uint8_t(LmStatusBlend);
        }
    }
    return statuses;
}

// Alpha error over a trimap's unknown pixels, alphas taken as fractions 0..1: SAD is the sum
// of absolute differences divided by 1000, MSE the mean squared difference, meanAbsolute
// the mean absolute difference. All are NaN when the trimap has no unknown pixel.
struct AlphaError {
    double sad = NAN;
    double mse = NAN;
    double meanAbsolute = NAN;
    std::size_t unknownPixels = 0;
};

// Whether a cut-out, trimap and matte can be compared pixel for pixel.
inline bool comparable(const QImage& cutOut, const QImage& trimap, const QImage& matte)
{
    return cutOut.size() == trimap.size() && cutOut.size() == matte.size();
}

// The error of any alpha source: alphaAt(row, column) gives the fraction 0..1 that is
// compared with the matte. The caller checks the sizes with `comparable`.
template <class AlphaAt>
AlphaError alphaError(const QImage& trimap, const QImage& matte, AlphaAt alphaAt)
{
    double absoluteSum = 0;
    double squareSum = 0;
    std::size_t count = 0;
    for (int row = 0; row < trimap.height(); ++row) {
        const uint8_t* trimapLine = trimap.constScanLine(row);
        const auto* matteLine = reinterpret_cast<const uint16_t*>(matte.constScanLine(row));
        for (int column = 0; column < trimap.width(); ++column) {
            if (statusOfTrimapValue(trimapLine[column]) != LmStatusBlend)
                continue;
            const double difference = alphaAt(row, column) - matteLine[column] / 65535.0;
            absoluteSum += std::abs(difference);
            squareSum += difference * difference;
            ++count;
        }
    }
    AlphaError error;
    error.unknownPixels = count;
    if (count > 0) {
        error.sad = absoluteSum / 1000.0;
        error.mse = squareSum / double(count);
        error.meanAbsolute = absoluteSum / double(count);
    }
    return error;
}

// The alpha of a cut-out pixel as a fraction 0..1; `format` is the engine format of its samples.
inline double alphaFraction(const QImage& cutOut, int32_t format, int row, int column)
{
    const double sample = cutOut.format() == QImage::Format_RGBA64
                              ? reinterpret_cast<const uint16_t*>(cutOut.constScanLine(row))[4 * column + 3]
                              : cutOut.constScanLine(row)[4 * column + 3];
    return sample / fullScaleOf(format);
}

// The error of a cut-out (four 8- or 16-bit channels, alpha last) whose samples are in the
// engine format `format`.
inline AlphaError cutOutError(const QImage& cutOut, int32_t format, const QImage& trimap, const QImage& matte)
{
    return alphaError(trimap, matte,
                      [&](int row, int column) { return alphaFraction(cutOut, format, row, column); });
}

// The same for a cut-out in the format its QImage format implies (8-bit or full 16-bit).
inline AlphaError cutOutError(const QImage& cutOut, const QImage& trimap, const QImage& matte)
{
    return cutOutError(cutOut, engineFormatOf(cutOut), trimap, matte);
}

// The error of the guess that every unknown pixel is half covered: the bar any blending
// method must clear.
inline AlphaError halfCoverageError(const QImage& trimap, const QImage& matte)
{
    return alphaError(trimap, matte, [](int, int) { return 0.5; });
}

} // namespace matting
