// A document as the application holds it, for model and view tests: the options store and
// the command thread that the start-up and the main window make, and real images opened
// through the model with the real engine. Header-only; include it from test programs that link
// the model's library.
#pragma once

#include "support/IsolatedUserFolders.h"

#include "io/TwSourceImage.h"
#include "model/GmModel.h"
#include "model/LorimatThread.h"
#include "model/SegmentationStuff.h"
#include "model/TwAppPrefs.h"

#include <QImage>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>

class DocumentFixture : public ::testing::Test {
protected:
    DocumentFixture()
    {
        clearUserSettings();
        prefs = std::make_unique<TwAppPrefs>();
        thread = std::make_unique<LorimatThread>();
    }
    // Closes the image and lets the engine finish before the model and the thread go.
    ~DocumentFixture() override
    {
        GmModel::instance()->closeImage();
        drain();
        GmModel::destroyInstance();
        thread.reset();
        prefs.reset();
    }

    static GmModel* model() { return GmModel::instance(); }

    // Processes events until the command thread has nothing queued or running; false after five
    // minutes (analyses under the sanitizers on a busy machine are slow).
    bool drain() const
    {
        return QTest::qWaitFor([&] { return thread->isIdle() && thread->isOpen(); }, 300000);
    }

    // Opens an image file through the model, as the file handling does, and waits until its
    // engine session has begun. Null when the file or the session could not be had.
    TwSourceImage* openFile(const QString& path)
    {
        std::unique_ptr<TwSourceImage> image = TwSourceImage::fromFile(path);
        QSignalSpy begun(model(), &GmModel::sessionHasBegun);
        if (!model()->setImage(GmSession::ResetSettings, image.get(), nullptr))
            return nullptr;
        TwSourceImage* opened = image.release(); // the model's now
        if (!drain() || begun.count() != 1)
            return nullptr;
        return opened;
    }

    // The same for pixels made by the test, written as a PNG file first.
    TwSourceImage* openPixels(const QImage& pixels)
    {
        const QString path = IsolatedUserFolders::root() + QStringLiteral("/tmp/document.png");
        if (!pixels.save(path))
            return nullptr;
        return openFile(path);
    }

    // A picture of one colour.
    TwSourceImage* openFilled(QSize size, QRgb colour)
    {
        QImage pixels(size, QImage::Format_ARGB32);
        pixels.fill(colour);
        return openPixels(pixels);
    }

    // Starts the whole-image analysis again, as Apply does, and waits for it; true when the
    // image is analysed.
    bool analyse()
    {
        model()->segmentation()->startAnalysis();
        if (!drain())
            return false;
        const LmSession* result = model()->segmentation()->result();
        return result && result->analysed;
    }

    std::unique_ptr<TwAppPrefs> prefs;
    std::unique_ptr<LorimatThread> thread;
};
