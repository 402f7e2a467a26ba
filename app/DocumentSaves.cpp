/*
 * Splits each document save into two steps: takeFromDocument() notes in members what is to be
 * written, and write() encodes and writes from those members. A false answer from the first step
 * means that an image is missing. The image pointers are borrowed from the model, so the images
 * must live until write() has ended.
 */
#include "app/DocumentSaves.h"

#include "io/ProjectFile.h"
#include "io/TwSourceImage.h"
#include "model/GmModel.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// The status bar's texts of the saves, translated where the file handling's texts are.
QString savingText(const char* text, const QString& path)
{
    return QCoreApplication::translate("FileHandler", text).arg(QFileInfo(path).fileName());
}

} // namespace

CutoutSaveCommand::CutoutSaveCommand(GmModel* model, const QString& path, TwCutoutFormat format, Finished finished)
    : FileSaveCommand(model, savingText(QT_TRANSLATE_NOOP("FileHandler", "Saving cut-out %1..."), path),
                      std::move(finished))
    , path_(path)
    , format_(format)
{
}

bool CutoutSaveCommand::takeFromDocument()
{
    cutout_ = model()->outputImage();
    return cutout_;
}

TwSaveOutcome CutoutSaveCommand::write(const TwWriteProgress& progress)
{
    return twSaveCutout(*cutout_, path_, format_, progress);
}

ProjectSaveCommand::ProjectSaveCommand(GmModel* model, const QString& path, Finished finished)
    : FileSaveCommand(model, savingText(QT_TRANSLATE_NOOP("FileHandler", "Saving project %1..."), path),
                      std::move(finished))
    , path_(path)
{
}

bool ProjectSaveCommand::takeFromDocument()
{
    source_ = model()->sourceImage();
    output_ = model()->outputImage();
    if (!source_ || !output_)
        return false;
    tree_ = model()->toVariantWithoutImages();
    // Stored with the project so that a later load can tell whether it was made from the image
    // then open.
    checksum_ = source_->checksum();
    return true;
}

TwSaveOutcome ProjectSaveCommand::write(const TwWriteProgress& progress)
{
    // The images are encoded into the tree before the file is touched, so a failure here leaves
    // the file at path_ as it was.
    if (!twAddProjectImages(tree_, *source_, *output_, progress))
        return {TwSaveOutcome::NotWritten, QStringLiteral("the images could not be encoded")};
    return twSaveProjectFile(path_, checksum_, tree_);
}
