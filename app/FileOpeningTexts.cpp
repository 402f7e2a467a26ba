/*
 * Turns the problem that kept a file from opening, or from giving a whole picture, into translated
 * text for the user. A plain refusal is worded by its kind. An image's problem is worded by
 * reasonFor, which passes the problems it has no words for through refusalOf to the same refusal
 * wording, so images and other files get the same sentence for the same refusal. The functions
 * keep no state and only return strings; showing them is left to the caller.
 */
#include "app/FileOpeningTexts.h"

#include "io/TwSourceImage.h"

#include <QCoreApplication>

namespace {

// The refusal of the file itself, for the problems that stopped its opening.
TwFileRefusal refusalOf(const TwSourceImage& image)
{
    switch (image.loadProblem()) {
    case TwSourceImage::LoadProblem::NotFound:
        return {TwFileRefusal::NotFound, image.loadError()};
    case TwSourceImage::LoadProblem::NoPermission:
        return {TwFileRefusal::NoPermission, image.loadError()};
    case TwSourceImage::LoadProblem::NotAFile:
        return {TwFileRefusal::NotAFile, image.loadError()};
    default:
        // Taken for every problem without a case above; the load error then reaches the user,
        // because the text for CannotOpen quotes the reason.
        return {TwFileRefusal::CannotOpen, image.loadError()};
    }
}

QString reasonFor(const TwSourceImage& image)
{
    using Problem = TwSourceImage::LoadProblem;
    switch (image.loadProblem()) {
    case Problem::NotAnImage:
        return QCoreApplication::translate("FileHandler", "It is not an image of a kind that can be opened.");
    case Problem::TooLarge:
        return QCoreApplication::translate("FileHandler",
                                           "The image is too large: at most %1 million pixels can be opened.")
            .arg(kTwMaxImagePixels / 1000000);
    case Problem::OutOfMemory:
        return QCoreApplication::translate("FileHandler", "There is not enough memory to open it.");
    case Problem::Damaged:
        return QCoreApplication::translate("FileHandler", "The file is damaged: no part of its picture could be read.");
    default:
        return twFileRefusalText(refusalOf(image));
    }
}

// The advice helps with files of a kind only the image editor reads, and with damaged ones.
bool adviceHelps(TwSourceImage::LoadProblem problem)
{
    return problem == TwSourceImage::LoadProblem::NotAnImage || problem == TwSourceImage::LoadProblem::Damaged;
}

} // namespace

QString twFileRefusalText(const TwFileRefusal& refusal)
{
    switch (refusal.kind) {
    case TwFileRefusal::NotFound:
        return QCoreApplication::translate("FileHandler", "The file does not exist.");
    case TwFileRefusal::NoPermission:
        return QCoreApplication::translate("FileHandler", "You do not have permission to read it.");
    case TwFileRefusal::NotAFile:
        return QCoreApplication::translate("FileHandler",
                                           "It is not a regular file but a folder, a device or a named pipe.");
    // Both kinds leave the switch for the sentence below, which quotes the reason: "Input/output
    // error" gives "It cannot be read: Input/output error."
    case TwFileRefusal::None:
    case TwFileRefusal::CannotOpen:
        break;
    }
    return QCoreApplication::translate("FileHandler", "It cannot be read: %1.").arg(refusal.reason);
}

QString twUnreadableImageText(const TwSourceImage& image, const QString& productName)
{
    // The file name is filled in before the reason is joined on, so a "%1" inside the reason is
    // not taken for a place marker. The context "QObject" and the note "%1 is filename" belong to
    // the key the translation is found under; changing either one falls back to the untranslated
    // text.
    QString text = QCoreApplication::translate("QObject", "Sorry - could not open file %1", "%1 is filename")
                       .arg(image.fileName()) +
                   QStringLiteral("\n\n") + reasonFor(image);
    if (adviceHelps(image.loadProblem()))
        text += QCoreApplication::translate("QObject", "\n\nIf you have Adobe Photoshop you could try loading the "
                                                       "file into it, and applying the %1 filter there.")
                    .arg(productName);
    return text;
}

QString twPartlyReadImageText(const QString& path)
{
    return QCoreApplication::translate(
               "FileHandler", "The file %1 is damaged: only part of its picture could be read, and the rest of it "
                              "is missing.")
        .arg(path);
}
