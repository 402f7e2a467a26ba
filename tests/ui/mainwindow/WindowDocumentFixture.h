// The real main window with a small picture open (left half red, right half blue), painted
// statuses and the real analysis, for the window's tests of mask commands, Save and Apply and
// closing. In the plug-in modes the picture is handed over as the host hands it; the test
// keeps the images until the window and the document are gone.
#pragma once

#include "MainWindowFixture.h"

#include "model/GmStatusArray.h"
#include "model/commands/LmCmdGenerateMask.h"
#include "model/SegmentationStuff.h"
#include "model/commands/LmCmdAnalyseImage.h"

#include <QPainter>

class WindowDocumentFixture : public MainWindowFixture {
protected:
    static constexpr int width = 24;
    static constexpr int height = 16;

    // No cut-out of this run yet.
    WindowDocumentFixture() { cutoutChangeMark = 0; }
    ~WindowDocumentFixture() override
    {
        // The document lets go of handed-over images only when it ends.
        closeWindow();
        GmModel::destroyInstance();
    }

    static QString writeHalves(const QString& name)
    {
        const QString path = IsolatedUserFolders::root() + QStringLiteral("/tmp/") + name;
        QDir().mkpath(QFileInfo(path).path());
        QImage pixels(width, height, QImage::Format_ARGB32);
        pixels.fill(qRgb(220, 30, 30));
        QPainter(&pixels).fillRect(width / 2, 0, width / 2, height, qRgb(30, 30, 220));
        EXPECT_TRUE(pixels.save(path));
        return path;
    }

    // A window of `launchMode` with the picture open, its session begun and analysed.
    void openWindow(int launchMode, const QString& name = QStringLiteral("halves.png"))
    {
        const QString path = writeHalves(name);
        TwMainWindowSetup setup;
        if (launchMode != 0) {
            source = TwSourceImage::fromFile(path);
            result = TwSourceImage::fromFile(path);
            setup.sourceImage = source.get();
            setup.resultImage = result.get();
            makeWindow(launchMode, setup);
        } else {
            makeWindow(launchMode, setup);
            window->loadFile(path);
        }
        ASSERT_TRUE(drain());
        ASSERT_TRUE(GmModel::instance()->sourceImage());
    }

    // Every working pixel of the left half gets `left`, of the right half `right`.
    bool paint(int left, int right)
    {
        QImage statuses(width, height, QImage::Format_Indexed8);
        statuses.setColorCount(256);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                statuses.setPixel(x, y, x < width / 2 ? left : right);
        GmModel::instance()->statusArray()->restoreStatuses(statuses);
        return drain();
    }

    static bool analysed()
    {
        const LmSession* result = GmModel::instance()->segmentation()->result();
        return result && result->analysed;
    }

    bool analyse()
    {
        GmModel::instance()->segmentation()->startAnalysis();
        return drain() && analysed();
    }

    std::unique_ptr<TwSourceImage> source;
    std::unique_ptr<TwSourceImage> result;
};
