#ifndef TW_APP_DOCUMENTSAVES_H
#define TW_APP_DOCUMENTSAVES_H

#include "app/FileSaveCommand.h"
#include "io/CutoutWriter.h"

#include <QVariantMap>

class TwSourceImage;

// The document's cut-out (its output image) written as PNG or TIFF.
class CutoutSaveCommand : public FileSaveCommand {
    Q_OBJECT
public:
    CutoutSaveCommand(GmModel* model, const QString& path, TwCutoutFormat format, Finished finished);

protected:
    bool takeFromDocument() override;
    TwSaveOutcome write(const TwWriteProgress& progress) override;

private:
    QString path_;
    TwCutoutFormat format_;
    const TwSourceImage* cutout_ = nullptr;
};

// The whole document written as a project file.
class ProjectSaveCommand : public FileSaveCommand {
    Q_OBJECT
public:
    ProjectSaveCommand(GmModel* model, const QString& path, Finished finished);

protected:
    bool takeFromDocument() override;
    TwSaveOutcome write(const TwWriteProgress& progress) override;

private:
    QString path_;
    // The tree without its images, taken in the GUI thread. The worker touches it through
    // this one reference only: it may hold pixmaps (brush patches), and a copy of one made
    // outside the GUI thread would come out empty.
    QVariantMap tree_;
    quint16 checksum_ = 0;
    const TwSourceImage* source_ = nullptr;
    const TwSourceImage* output_ = nullptr;
};

#endif
