#ifndef TW_IO_HANDOVERCOPIES_H
#define TW_IO_HANDOVERCOPIES_H

#include "io/HandOverRequest.h"
#include "io/TwPixelView.h"

#include <QString>

#include <optional>

// The image-editor plug-in's source and result images while the program works on them:
// copies of their own, channels in the memory order B, G, R, A, made at start-up from what
// the plug-in handed over; the result copy goes back when the program ends.
//
// Either through two shared files (see HandOverRequest): both are read in a chunk of rows
// at a time (see SharedFile: a file cut short meanwhile is a refusal, never a signal), 16-bit
// values brought into the host's byte order during the copy, so the plug-in's source file is
// never written; only the write-back writes the result file, and it turns the values back
// into the file's byte order as it copies. A result handed back unchanged therefore equals
// what the plug-in gave.
//
// Or through PNG files named by a control file: the input PNG (grey, grey with alpha, RGB
// or RGBA at 8 or 16 bits) becomes 8-bit source and result copies; the result is written
// as an 8-bit RGBA PNG.
//
// A failed step leaves the copies as they were before it and says why in error().
class HandOverCopies {
public:
    // Checks both files and copies them in. Any failure holds nothing.
    bool takeSharedFiles(const HandOverRequest& request);
    // Writes the result copy into the result file of the hand-over taken.
    bool writeSharedResult();
    // Whether writeSharedResult could map the result file for writing; nothing is written.
    bool canWriteSharedResult();

    // Reads the input PNG, a regular file, into the source copy; the result copy starts
    // equal to it.
    bool takeInputPng(const QString& path);
    // Writes the result copy as an 8-bit RGBA PNG to a new file in the folder of `path`
    // and renames it over `path`, so a symbolic link there is replaced, never followed, and
    // a failure leaves what was there.
    bool writeResultPng(const QString& path);

    int bitsPerChannel() const { return bitsPerChannel_; }
    const TwPixelView& source() const { return source_.view(); }
    const TwPixelView& result() const { return result_.view(); }
    const QString& error() const { return error_; }

private:
    bool fail(const QString& reason);
    void clear();

    std::optional<HandOverRequest> request_;
    TwOwnedBuffer source_;
    TwOwnedBuffer result_;
    int bitsPerChannel_ = 0;
    QString error_;
};

#endif
