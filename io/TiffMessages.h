#ifndef TW_IO_TIFFMESSAGES_H
#define TW_IO_TIFFMESSAGES_H

#include <QStringList>

#include <memory>

struct TIFFOpenOptions;

// What libtiff reported about one file, kept for the caller instead of printed.
struct TwTiffMessages {
    QStringList errors;
    QStringList warnings;

    QString errorText() const { return errors.join(QLatin1Char('\n')); }
};

struct TwTiffOpenOptionsDeleter {
    void operator()(TIFFOpenOptions* options) const;
};
using TwTiffOpenOptions = std::unique_ptr<TIFFOpenOptions, TwTiffOpenOptionsDeleter>;

// Options for TIFFClientOpenExt whose error and warning handlers add to `messages`, which
// must outlive the open file. Null when memory runs out.
TwTiffOpenOptions twTiffOpenOptions(TwTiffMessages& messages);

#endif
