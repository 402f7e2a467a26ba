// Times saving and loading a project of a 4-megapixel 16-bit document through the File menu's
// handler: saving takes the document's tree and writes the file on the command thread; loading reads and checks the
// file, closes the open document, rebuilds it (two patches included) and waits until its engine
// session and the patches' sub-sessions have begun.
// Target: under 2000 ms each.
#include "app/FileHandler.h"
#include "bench/app/AppBench.h"
#include "bench/io/BestOf.h"
#include "bench/io/SixteenBitPhoto.h"
#include "io/TwSourceImage.h"
#include "model/GmModel.h"
#include "model/GmStatusArray.h"
#include "model/RectRegion.h"
#include "model/UserDialogs.h"

#include <QFile>

#include <cstdio>

namespace {

// Answers the Save Project dialog with one path.
class SaveProjectAs : public HeadlessUserDialogs {
public:
    explicit SaveProjectAs(QString path) : path_(std::move(path)) { install(this); }
    QString getSaveFileName(const QString&, const QString&, const QString&, QString*) override { return path_; }

private:
    QString path_;
};

} // namespace

int main(int argc, char** argv)
{
    AppBenchRun run(argc, argv);
    TwOwnedBuffer pixels;
    if (!makeSixteenBitPhoto(QStringLiteral(TW_DATA_DIR "/photos/LadyBird.jpg"), pixels))
        return 1;
    GmModel* model = GmModel::instance();
    std::unique_ptr<TwSourceImage> source = fullScaleHolder(pixels, QStringLiteral("LadyBird.png"));
    if (!source || !model->setImage(GmSession::ResetSettings, source.get(), nullptr))
        return 1;
    source.release(); // the document's now
    waitUntilIdle(run.thread);
    const QSize working = twWorkingSize(model->sourceImage()->displayImage().size(), model->resolution());
    QImage statuses(working, QImage::Format_Indexed8);
    statuses.setColorCount(256);
    for (int y = 0; y < working.height(); ++y)
        std::fill_n(statuses.scanLine(y), working.width(), y < working.height() / 2 ? 0x02 : 0x04);
    model->statusArray()->restoreStatuses(statuses);
    // Two rectangle patches, as the patch tool finishes them.
    for (const QRectF& rect : {QRectF(200, 150, 900, 700), QRectF(1400, 300, 800, 900)}) {
        auto* patch = new RectRegion(rect.topLeft(), 0);
        patch->rectangle().setFromDrag(rect.bottomRight());
        GmModel::addRegion(patch);
        patch->beginWithBrushing(nullptr);
    }
    waitUntilIdle(run.thread);

    const QString path = run.folder.filePath(QStringLiteral("LadyBird.twpj"));
    const SaveProjectAs dialog(path);
    FileHandler files;
    files.projectSaveAsSlot();
    waitUntilIdle(run.thread);
    const double save = bestOf(3, [&] {
        files.saveProject(false);
        waitUntilIdle(run.thread);
        return !files.isSaving() && files.changesSinceProjectSave() == 0;
    });
    const double load = bestOf(3, [&] {
        files.loadProject(path);
        waitUntilIdle(run.thread);
        return model->sourceImage() && files.projectPath() == path && model->regions().size() == 2;
    });
    std::printf("%d x %d pixels, 16 bits a channel, divisor %d, statuses, two patches; best of three runs\n",
                model->sourceImage()->view16().width, model->sourceImage()->view16().height, model->resolution());
    std::printf("save project  %8.1f ms  %6.1f MB\n", save, QFile(path).size() / 1e6);
    std::printf("load project  %8.1f ms  (until the engine session has begun)\n", load);
    std::printf("target: under 2000 ms each\n");
    return 0;
}
