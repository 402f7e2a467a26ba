/*
 * Collects libtiff's reports on one file as text in the caller's TwTiffMessages, through handlers
 * set on the open options, so files opened with separate messages keep their reports apart.
 */
#include "io/TiffMessages.h"

#include <tiffio.h>

#include <cstdarg>
#include <cstdio>

namespace {

QString formatted(const char* module, const char* format, va_list arguments)
{
    char text[512];
    // A longer message is cut to 511 bytes and its closing zero.
    std::vsnprintf(text, sizeof text, format, arguments);
    return module ? QString::fromUtf8(module) + QStringLiteral(": ") + QString::fromUtf8(text) : QString::fromUtf8(text);
}

int onError(TIFF*, void* messages, const char* module, const char* format, va_list arguments)
{
    static_cast<TwTiffMessages*>(messages)->errors.append(formatted(module, format, arguments));
    // A nonzero answer tells libtiff the report is dealt with, so its global handler stays quiet.
    return 1;
}

int onWarning(TIFF*, void* messages, const char* module, const char* format, va_list arguments)
{
    static_cast<TwTiffMessages*>(messages)->warnings.append(formatted(module, format, arguments));
    return 1;
}

} // namespace

void TwTiffOpenOptionsDeleter::operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }

TwTiffOpenOptions twTiffOpenOptions(TwTiffMessages& messages)
{
    TwTiffOpenOptions options(TIFFOpenOptionsAlloc());
    if (options) {
        TIFFOpenOptionsSetErrorHandlerExtR(options.get(), onError, &messages);
        TIFFOpenOptionsSetWarningHandlerExtR(options.get(), onWarning, &messages);
    }
    return options;
}
