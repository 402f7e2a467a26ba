// What the canvas benchmarks share: a photograph open through the document model with a
// status overlay, shown in an image view whose viewport is 1280 x 1024 beside the navigator,
// and the time from an input to the painted frame.
#pragma once

#include "bench/model/ModelBench.h"

#include "engine/api/LmEngine.h"
#include "model/GmStatusArray.h"
#include "model/SegmentationStuff.h"
#include "model/TwAppPrefs.h"
#include "ui/mainwindow/ToolManager.h"
#include "ui/views/GmZoomWidget.h"
#include "ui/views/ImageView.h"
#include "ui/views/Navigator.h"
#include "ui/views/NavigatorWindow.h"
#include "ui/views/ViewOptions.h"
#include "ui/views/TwWorkspace.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QScrollBar>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <memory>
#include <numeric>
#include <vector>

// Call first in main, before the application object exists.
inline void prepareCanvasBench()
{
    useOffscreenPlatform();
}

class CanvasBench {
public:
    CanvasBench()
    {
        auto* layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view = new ImageView(*GmModel::instance()));
        auto* side = new QWidget;
        auto* column = new QVBoxLayout(side);
        column->addWidget(navigator = new NavigatorWindow(*GmModel::instance(), side, side, QString()));
        column->addWidget(options = new ViewOptions(*GmModel::instance(), side));
        tools = std::make_unique<ToolManager>(*GmModel::instance(), &thread, view);
        layout->addWidget(side);
        navigator->show();
        QObject::connect(view, &ImageView::sayViewportRectChanged, navigator, &NavigatorWindow::setRectSlot);
        QObject::connect(navigator, &NavigatorWindow::requestZoomTo, view, &ImageView::zoomToSlot);
        QObject::connect(navigator->navigator(), &Navigator::rectCenterChanged, view, &ImageView::centreViewportOnSlot);
        QObject::connect(GmModel::instance(), &GmModel::tellImageChanged, navigator->navigator(),
                         &Navigator::updateImage);
        window.resize(1600, 1100);
        window.show();
        settle();
        const QSize wanted(1280, 1024);
        window.resize(window.size() + wanted - viewport()->size());
        settle();
    }

    GmZoomWidget* canvas() const { return view->workspace()->canvas(); }
    QWidget* viewport() const { return view->workspace()->viewport(); }

    // Opens the photograph at divisor 1 with Keep on its left third and Delete on a band in
    // the middle, so the overlay shows; false when it cannot be opened.
    bool open(const QString& path)
    {
        if (!openThroughModel(thread, path))
            return false;
        GmModel* model = GmModel::instance();
        if (model->resolution() != 1) {
            model->setResolution(1);
            waitUntilIdle(thread);
        }
        QImage& statuses = model->statusArray()->statusImage();
        for (int y = 0; y < statuses.height(); ++y) {
            uchar* row = statuses.scanLine(y);
            for (int x = 0; x < statuses.width(); ++x) {
                if (x < statuses.width() / 3)
                    row[x] = LmStatusKeep;
                else if (y > statuses.height() * 2 / 5 && y < statuses.height() * 3 / 5)
                    row[x] = LmStatusDelete;
            }
        }
        model->statusArray()->updatePresentStatuses();
        settle();
        std::printf("%s: %d x %d at divisor %d, viewport %d x %d\n", qPrintable(path),
                    model->sourceImage()->displayImage().width(), model->sourceImage()->displayImage().height(),
                    model->resolution(), viewport()->width(), viewport()->height());
        return true;
    }

    // The photograph of the canvas benchmarks, open and analysed; false when it cannot be
    // opened (an analysis that fails only leaves the edges out).
    bool openAnalysedPhotograph()
    {
        if (!open(QStringLiteral(TW_DATA_DIR "/photos/LadyBird.jpg")))
            return false;
        if (!analyse())
            std::printf("the analysis failed: no object edges\n");
        return true;
    }

    // A colour-workspace highlight over every third column of the right half, shown or not.
    void showHighlight(bool shown)
    {
        QImage& highlight = GmModel::instance()->statusArray()->highlightImage();
        if (shown && !highlight.isNull()) {
            highlight.fill(0);
            for (int y = 0; y < highlight.height(); ++y)
                for (int x = highlight.width() / 2; x < highlight.width(); x += 3)
                    highlight.setPixel(x, y, 1);
            highlight.setColor(1, qRgba(255, 0, 255, 200));
        }
        GmZoomWidget::setColourHighlightShownSource([shown] { return shown; });
    }

    // Analyses the whole image so that object edges exist; false when the analysis failed.
    bool analyse()
    {
        GmModel::instance()->segmentation()->startAnalysis();
        waitUntilIdle(thread);
        const LmSession* result = GmModel::instance()->segmentation()->result();
        std::printf("object edges: %d outlines\n", int(GmModel::instance()->segmentation()->vectorEdges().list.size()));
        return result && result->analysed;
    }
    void showEdges(bool shown)
    {
        options->setShowVectorEdges(shown);
        settle();
    }

    void zoomTo(double zoom)
    {
        view->zoomToSlot(zoom);
        settle();
    }
    void fit()
    {
        view->fitImageOnScreenSlot();
        settle();
    }
    // Scrolls so that the image point is at the view's centre.
    void centreOn(QPoint imagePoint)
    {
        view->centreViewportOnSlot(imagePoint);
        settle();
    }

    // Lets every pending event and repaint happen.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // Saves what the view shows as a PNG beside the benchmark program.
    void saveFrame(const QString& name) const
    {
        settle();
        const QString path = QCoreApplication::applicationDirPath() + QLatin1Char('/') + name + QStringLiteral(".png");
        if (viewport()->grab().save(path))
            std::printf("    frame saved: %s\n", qPrintable(path));
    }

    std::unique_ptr<TwAppPrefs> prefs = std::make_unique<TwAppPrefs>();
    LorimatThread thread;
    QWidget window;
    ImageView* view = nullptr;
    NavigatorWindow* navigator = nullptr;
    ViewOptions* options = nullptr;
    // The host of the tool a benchmark makes, following the view's tabs.
    std::unique_ptr<ToolManager> tools;
};

// The processor time this thread has used, in milliseconds: unlike the wall clock it does not
// count the time other programs on a busy machine take.
inline double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Frame times in milliseconds, from an input to the painted frame.
class FrameTimes {
public:
    // Runs `input`, then paints what it scheduled, and records the time both took.
    template <class Input>
    void time(Input input)
    {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = threadMilliseconds();
        input();
        CanvasBench::settle();
        cpuTimes_.push_back(threadMilliseconds() - cpuStart);
        times_.push_back(timer.nsecsElapsed() / 1e6);
    }

    void print(const char* scenario) const
    {
        if (times_.empty())
            return;
        std::vector<double> sorted = times_;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted[sorted.size() / 2];
        const double p95 = sorted[std::min(sorted.size() - 1, sorted.size() * 95 / 100)];
        const double mean = std::accumulate(sorted.begin(), sorted.end(), 0.0) / double(sorted.size());
        std::vector<double> cpu = cpuTimes_;
        std::sort(cpu.begin(), cpu.end());
        std::printf("%-46s %4zu frames  median %6.2f ms  p95 %6.2f ms  %6.1f frames/s  (processor: median %5.2f ms, "
                    "p95 %5.2f ms)\n",
                    scenario, sorted.size(), median, p95, 1000.0 / mean, cpu[cpu.size() / 2],
                    cpu[std::min(cpu.size() - 1, cpu.size() * 95 / 100)]);
    }

private:
    std::vector<double> times_;
    std::vector<double> cpuTimes_;
};
