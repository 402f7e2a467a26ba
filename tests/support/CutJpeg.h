// A JPEG to cut short: a picture of varied colours, its bytes at a high quality, and where its
// compressed data begins, so a test can end the file anywhere in the data.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

struct CutJpeg {
    QImage picture;
    QByteArray bytes;
    qsizetype dataStart = -1; // the first byte after the start-of-scan marker

    CutJpeg() : picture(320, 240, QImage::Format_RGB32)
    {
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x % 256, y, (x * y) % 256));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPG", 95);
        const qsizetype marker = bytes.indexOf("\xff\xda");
        dataStart = marker < 0 ? -1 : marker + 2;
    }

    // The file ending `dataBytes` into its compressed data.
    QByteArray cutAfter(qsizetype dataBytes) const { return bytes.left(dataStart + dataBytes); }
    // The file ending halfway through its compressed data.
    QByteArray half() const { return cutAfter((bytes.size() - dataStart) / 2); }
};
