#ifndef TW_IO_TWSOURCEIMAGE_H
#define TW_IO_TWSOURCEIMAGE_H

#include "io/TwPixelView.h"
#include "io/WriteProgress.h"

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QVariantMap>

#include <memory>

class QIODevice;

// One image of the document (the photograph being cut out, or the cut-out result), held in
// the form in which it arrived, with what the rest of the program derives from it: the
// 8-bit display image and pixmap, the reduced copy at the working resolution on which the
// engine works, and the checksum that ties a project file to its image.
//
// Every four-channel buffer holds its channels in memory as B, G, R, A. The layout is the
// engine's pixel format code of the master pixels: 1 (8 bits), 2 (16 bits, white 65535) or
// 3 (16 bits, white 32768, the image-editor host's scale).
//
// GUI thread only, but for the reading members that say otherwise. While an engine command
// uses the pixels, the owner keeps the holder alive.
class TwSourceImage {
public:
    // Where the master pixels live.
    enum Kind : qint32 {
        QtImage = 0,  // the display image itself (decoded by Qt or by the TIFF reader); layout 1
        Master16 = 1, // 16-bit pixels in view16 (own memory, or the caller's); layout 2 or 3
        Buffer8 = 2   // 8-bit pixels in view8 (the caller's memory, or own memory); layout 1
    };

    // Why an image file gave no holder, or only part of its picture.
    enum class LoadProblem {
        None,
        NotFound,     // no file of that name
        NoPermission, // the user may not read it
        NotAFile,     // a folder, a device, a named pipe or a socket
        CannotOpen,   // another failure of the system
        NotAnImage,   // no reader takes the file
        TooLarge,     // more pixels than the program takes
        OutOfMemory,
        Damaged       // cut short or damaged; partlyRead() tells whether some of it was kept
    };

    // Loads an image file (see TwSourceImageLoading.cpp). Never null; test isValid(). An
    // invalid holder's loadProblem() says why, for the message the file handling shows, and
    // loadError() in the readers' own words, for the session log. A valid holder whose file
    // was damaged holds what could be read, and says so by partlyRead(). An image of more
    // than `pixelLimit` pixels is refused as too large before anything is allocated for it.
    static std::unique_ptr<TwSourceImage> fromFile(const QString& fileName, qint64 pixelLimit = kTwMaxImagePixels);

    // Over the caller's 8-bit pixels (kind 2, layout 1), or 16-bit pixels in the host's
    // scale (kind 1, layout 3). The memory stays the caller's and must outlive the holder.
    // Invalid when the view has no pixels, a side is not positive or a row is too short.
    static std::unique_ptr<TwSourceImage> overExternal8(const TwPixelView& pixels, const QString& fileName);
    static std::unique_ptr<TwSourceImage> overExternalHost16(const TwPixelView& pixels, const QString& fileName);

    // A holder of the same kind, layout and size with memory of its own.
    TwSourceImage(const TwSourceImage& other);
    TwSourceImage& operator=(const TwSourceImage&) = delete;

    // The conversion copy: a holder of the same kind and size with memory of its own and
    // the pixels in `layout`, copied when it is the other's layout, converted from the
    // host's scale when it is the full scale (3 to 2). Invalid for any other pair.
    TwSourceImage(const TwSourceImage& other, int layout);

    // The project form of the holder (see TwSourceImageProjectForm.cpp): a map with its
    // validity, file name, layout, kind and pixels, a 16-bit master and the 8-bit pixels of
    // kind 2 as the bytes of an RGBA PNG file (`progress`, when given, follows their rows
    // and may stop the encoding). toVariant answers an empty map when the pixels could not
    // be encoded (out of memory) or the encoding was stopped. It only reads the holder, so
    // a command thread's worker may call it while no other thread writes the pixels.
    QVariantMap toVariant(const TwWriteProgress& progress = {}) const;

    // Rebuilds a holder from its project form, with memory of its own. It is valid only
    // when the map says so and pixels of the kind and layout it names were decoded, within
    // `pixelLimit`; loadError() then says what was wrong.
    explicit TwSourceImage(const QVariantMap& map, qint64 pixelLimit = kTwMaxImagePixels);

    virtual ~TwSourceImage();

    const QString& fileName() const { return fileName_; }
    bool isValid() const { return valid_; }
    const QString& loadError() const { return loadError_; }
    LoadProblem loadProblem() const { return loadProblem_; }
    bool partlyRead() const { return partlyRead_; }
    bool isDirty() const { return dirty_; }
    Kind kind() const { return kind_; }
    int layout() const { return layout_; }
    bool isExternal() const { return external_; }

    const QImage& displayImage() const { return displayImage_; }
    const QPixmap& displayPixmap() const { return displayPixmap_; }
    const QImage& workspaceImage() const { return workspaceImage_; }
    const QPixmap& workspacePixmap() const { return workspacePixmap_; }
    const TwPixelView& workspaceView() const { return workspaceView_; }
    const TwPixelView& view8() const { return view8_; }
    const TwPixelView& view16() const { return view16_; }

    // The 16-bit pixels changed (the engine wrote a cut-out into them): the display pixels
    // are recomputed by the next refreshDisplay.
    void markDirty() { dirty_ = true; }

    // Recomputes the 8-bit display pixels and pixmap of a dirty 16-bit holder.
    void refreshDisplay();

    // Makes the working-resolution image for the divisor (1, 2, 4 or 8): the display image
    // itself at 1, else the engine's reduction to ceil(width / divisor) x ceil(height /
    // divisor). False, with no working image and the reason in the session log, when the
    // reduction fails.
    bool buildWorkspaceImage(int divisor);

    // 16-bit CRC (ISO 3309) of the first `width` bytes of the master pixels, XOR width XOR
    // height; 0 for an invalid holder. It ties a project file to its image.
    quint16 checksum() const;

    // Copies the pixels of a holder of the same kind, layout and size; false, changing
    // nothing, when they differ.
    bool copyPixelsFrom(const TwSourceImage& other);

    // Copies a host-scale holder's pixels into this full-scale one of the same size; false,
    // changing nothing, for any other pair of layouts or sizes.
    bool convertPixelsFrom(const TwSourceImage& other);

private:
    explicit TwSourceImage(const QString& fileName);

    // Builds view8, the display image and its pixmap from the master pixels, and logs it;
    // false when the 8-bit memory of a 16-bit holder could not be had.
    bool init();
    bool allocateLike(const TwSourceImage& other);
    void resetWorkspace();
    bool sameShapeAs(const TwSourceImage& other) const;

    // Loading branches (TwSourceImageLoading.cpp); each answers whether it made the image.
    bool loadFrom(QIODevice& file, qint64 pixelLimit);
    bool loadPng16(QIODevice& file, qint64 pixelLimit);
    bool loadTiff(QIODevice& file, qint64 pixelLimit);
    bool loadWithQt(QIODevice& file, qint64 pixelLimit);
    // Keeps the first problem a reader that knew the file's format met, for the message.
    bool noteProblem(LoadProblem problem, const QString& why);
    bool noteReaderFailure(TwReadFailure failure, const QString& why);
    bool adoptMaster16(TwOwnedBuffer&& master);
    bool adoptQtImage(QImage&& image);

    // Project form (TwSourceImageProjectForm.cpp).
    bool decodeProjectPixels(const QVariant& pixels, qint64 pixelLimit);
    bool decodeProjectPng(const QByteArray& png, int bitDepth, TwOwnedBuffer& into, qint64 pixelLimit);

    QString fileName_;
    bool valid_ = false;
    bool dirty_ = true;
    QString loadError_;
    LoadProblem loadProblem_ = LoadProblem::None;
    bool partlyRead_ = false;
    QPixmap displayPixmap_;
    QPixmap workspacePixmap_;
    QImage displayImage_;
    QImage workspaceImage_;
    TwPixelView workspaceView_;
    TwPixelView view8_;
    TwPixelView view16_;
    TwOwnedBuffer owned8_;
    TwOwnedBuffer owned16_;
    Kind kind_ = QtImage;
    bool external_ = false;
    int layout_ = 1;
};

// The size of the working image of an image of `imageSize` at a divisor: each side divided
// and rounded up.
QSize twWorkingSize(const QSize& imageSize, int divisor);

#endif
