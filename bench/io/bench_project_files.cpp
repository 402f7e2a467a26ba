// Times the io part of saving and loading a project of a 4-megapixel 16-bit document with two
// patches: the holders' project forms, the stream and the file on one side; the bounded read,
// the decoding of both images and the checks on the other. The document model's own share
// (its other settings, and starting the engine session after a load) is not included.
#include "bench/io/BestOf.h"
#include "bench/io/SixteenBitPhoto.h"
#include "io/ProjectFile.h"
#include "io/SessionLog.h"

#include <QFile>
#include <QGuiApplication>
#include <QPolygonF>
#include <QRectF>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QVariantMap patch(int type, const QString& shapeKey, const QVariant& shape)
{
    const QVariantMap analysis{{"isChecked_", true}, {"edos_", QVariantList{50, 3, 1, 1}}};
    const QVariantMap blending{{"bos_", QVariantMap{{"feather_", 2}, {"blendRatioF_", 0.5f}}}};
    return {{"type", type},
            {"GmRegion", QVariantMap{{"smeg_", analysis}, {"blendage_", blending}, {"isProtected_", false}}},
            {shapeKey, shape}};
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QFile discard(QStringLiteral("/dev/null"));
    discard.open(QIODevice::WriteOnly);
    setSessionLogDevice(&discard);

    TwOwnedBuffer pixels;
    if (!makeSixteenBitPhoto(QStringLiteral(TW_DATA_DIR "/photos/LadyBird.jpg"), pixels))
        return 1;
    const std::unique_ptr<TwSourceImage> holder = fullScaleHolder(pixels, QStringLiteral("LadyBird"));
    const TwSourceImage& source = *holder;
    const TwSourceImage output(source);
    const int resolution = 2;
    QImage statuses(twWorkingSize(source.displayImage().size(), resolution), QImage::Format_Indexed8);
    statuses.setColorCount(256);
    statuses.fill(0x22);
    const QVariantList targets{
        patch(0, QStringLiteral("rectangle_"), QVariantMap{{"rect_", QRectF(100, 100, 600, 400)}}),
        patch(1, QStringLiteral("polygon_"),
              QVariantMap{{"qpoly_", QVariant::fromValue(QPolygonF({QPointF(900, 200), QPointF(1400, 300),
                                                                      QPointF(1100, 900)}))},
                          {"openness_", 1}}),
    };

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("LadyBird.twpj"));
    const double save = bestOf(3, [&] {
        const QVariantMap tree{{TwProjectTree::sourceImage, source.toVariant()},
                               {TwProjectTree::outputImage, output.toVariant()},
                               {TwProjectTree::statusImage, statuses},
                               {TwProjectTree::resolution, resolution},
                               {TwProjectTree::targets, targets}};
        return twSaveProjectFile(path, source.checksum(), tree).saved();
    });
    const double load = bestOf(3, [&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        TwProjectReader reader(file);
        return reader.readHeader() && reader.readContents();
    });
    std::printf("%d x %d pixels, 16 bits a channel, two patches; best of three runs\n", source.view16().width,
                source.view16().height);
    std::printf("save project  %8.1f ms  %6.1f MB\n", save, QFile(path).size() / 1e6);
    std::printf("load project  %8.1f ms\n", load);
    std::printf("target: under 2000 ms each for the whole document\n");
    return 0;
}
