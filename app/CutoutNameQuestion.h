#ifndef TW_APP_CUTOUTNAMEQUESTION_H
#define TW_APP_CUTOUTNAMEQUESTION_H

#include "io/CutoutWriter.h"

#include <QString>

#include <optional>

// The format a cut-out name's extension asks for (".png"; ".tif" or ".tiff", in any case);
// none for other extensions.
std::optional<TwCutoutFormat> cutoutFormatOfName(const QString& name);

// The name a cut-out is to be saved under, asked with the Save As dialog (UserDialogs)
// starting at `proposal`: a name typed without an extension takes the selected filter's; a
// name with another extension than PNG's or TIFF's is refused with a box and the dialog is
// asked again, proposing the PNG form of it. Empty when the user cancelled.
QString askCutoutFileName(const QString& proposal);

#endif
