#ifndef TW_IO_TWPNGREADER_H
#define TW_IO_TWPNGREADER_H

#include "io/PngErrorFrame.h"
#include "io/TwPixelView.h"

#include <QString>

class QIODevice;

// Reads a PNG through libpng from any device (a file, or bytes in memory). A damaged file
// makes a call answer false with the reason in errorText(); nothing leaks and nothing is
// allocated for an image larger than the pixel limit. One image per reader: readHeader,
// then readBgra.
class TwPngReader {
public:
    // PNG colour types.
    enum ColourType { Grey = 0, Rgb = 2, Palette = 3, GreyAlpha = 4, Rgba = 6 };

    struct Header {
        qint32 width = 0;
        qint32 height = 0;
        int bitDepth = 0;
        int colourType = 0;
    };

    // The device must be open for reading and outlive the reader.
    explicit TwPngReader(QIODevice& device, qint64 pixelLimit = kTwMaxImagePixels);
    ~TwPngReader();
    TwPngReader(const TwPngReader&) = delete;
    TwPngReader& operator=(const TwPngReader&) = delete;

    // Reads the signature and the chunks before the pixels. False for a file that is no
    // PNG, a damaged header, or more pixels than the limit; the header then holds the size
    // the file claims when it got that far.
    bool readHeader();
    const Header& header() const { return header_; }

    // Reads a grey, grey-and-alpha, RGB or RGBA image of bit depth 8 or 16 into `target`,
    // which has the image's size and four channels of that depth: B, G, R, A in memory,
    // 16-bit samples in native byte order, grey in all three colours, alpha full white when
    // the file has none.
    bool readBgra(const TwPixelView& target);

    QString errorText() const;
    // What kind of failure the last false answer was.
    TwReadFailure failure() const { return failure_; }

private:
    static void readHeaderStep(png_structp png, void* context);
    static void readBgraStep(png_structp png, void* context);
    bool fail(TwReadFailure failure, const char* message);

    QIODevice& device_;
    TwPngErrorState error_;
    TwReadFailure failure_ = TwReadFailure::None;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    qint64 pixelLimit_;
    Header header_;
    bool headerRead_ = false;
    png_bytepp rows_ = nullptr; // the rows of the running readBgra
};

#endif
