/*
 * Turns a list of text values into a typed request, or into a refusal with a reason. Descriptors,
 * size and bit count are checked in that order and the first failure ends the parse, so the
 * request is filled in only after every number has passed. The byte order and the image name are
 * taken as they come.
 */
#include "io/HandOverRequest.h"

#include "io/TwPixelView.h"

#include <limits>

namespace {

constexpr int kValueCount = 7;

// A decimal number of digits only, no larger than `maximum`.
std::optional<qint64> parseDigits(const QByteArray& text, qint64 maximum)
{
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // Testing the limit after each digit keeps the value from growing without bound: with a
        // maximum of 16, "170" is refused at 17. Leading zeros are accepted, so "008" is 8.
        value = value * 10 + (c - '0');
        if (value > maximum)
            return std::nullopt;
    }
    return value;
}

std::optional<HandOverRequest> refuse(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return std::nullopt;
}

} // namespace

std::optional<HandOverRequest> parseHandOverRequest(const QList<QByteArray>& values, QString* error)
{
    if (values.size() != kValueCount)
        return refuse(error, QStringLiteral("%1 values handed over, %2 expected").arg(values.size()).arg(kValueCount));
    constexpr qint64 kMaxDescriptor = std::numeric_limits<int>::max();
    const auto result = parseDigits(values[0], kMaxDescriptor);
    const auto source = parseDigits(values[1], kMaxDescriptor);
    if (!result || !source)
        return refuse(error, QStringLiteral("bad descriptors \"%1\", \"%2\"")
                                 .arg(QString::fromLocal8Bit(values[0]), QString::fromLocal8Bit(values[1])));
    const auto width = parseDigits(values[2], kTwMaxImagePixels);
    const auto height = parseDigits(values[3], kTwMaxImagePixels);
    // The sides are multiplied as 64-bit values, so the pixel count is compared with the limit
    // before either side is narrowed to qint32.
    if (!width || !height || *width == 0 || *height == 0 || *width * *height > kTwMaxImagePixels)
        return refuse(error, QStringLiteral("bad image size \"%1\" x \"%2\"")
                                 .arg(QString::fromLocal8Bit(values[2]), QString::fromLocal8Bit(values[3])));
    const auto bits = parseDigits(values[4], 16);
    if (!bits || (*bits != 8 && *bits != 16))
        return refuse(error, QStringLiteral("unsupported bits per channel \"%1\"").arg(QString::fromLocal8Bit(values[4])));
    HandOverRequest request;
    request.resultDescriptor = int(*result);
    request.sourceDescriptor = int(*source);
    request.width = qint32(*width);
    request.height = qint32(*height);
    request.bitsPerChannel = int(*bits);
    request.byteOrder = QString::fromLocal8Bit(values[5]);
    request.imageName = QString::fromLocal8Bit(values[6]);
    return request;
}
