// A 16-bit photograph as the analysis benchmarks see it: the file opened as the program opens
// it, and its working image, the 8-bit copy that the program hands to the engine for the
// analysis (B, G, R, A in memory, at full size). Needs a QGuiApplication.
#pragma once

#include "io/TwSourceImage.h"

#include <QImage>
#include <QString>

#include <string>

// The working image of the 16-bit PNG or TIFF at `path`, or a null image when the file is
// not one (another kind of file, an 8-bit image, or no image the program opens). Other kinds
// of file are not read at all.
inline QImage sixteenBitWorkingImage(const std::string& path)
{
    const QString name = QString::fromStdString(path);
    const bool pngOrTiff = name.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) ||
                           name.endsWith(QStringLiteral(".tif"), Qt::CaseInsensitive) ||
                           name.endsWith(QStringLiteral(".tiff"), Qt::CaseInsensitive);
    if (!pngOrTiff)
        return {};
    const auto source = TwSourceImage::fromFile(name);
    if (!source->isValid() || source->kind() != TwSourceImage::Master16 || !source->buildWorkspaceImage(1))
        return {};
    return source->workspaceImage().copy();
}
