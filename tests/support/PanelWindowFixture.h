// The application as the option panels and the Colour Workspace meet it, offscreen: a
// first-run settings scope, the options store, the application object and the application's
// roles as the program installs them (with every message box answered by the test), the real
// main window joined to them, with its command thread, and the real document and engine. openImage() opens a small picture and waits until its session
// has begun and the whole image is analysed. Header-only; for test programs that link the ui
// layer.
#pragma once

#include "support/IsolatedUserFolders.h"

#include "app/TwApp.h"
#include "app/TwUiHooks.h"
#include "io/TwSourceImage.h"
#include "model/GmModel.h"
#include "model/LorimatThread.h"
#include "model/SegmentationStuff.h"
#include "model/TwAppPrefs.h"
#include "program/ApplicationRoles.h"
#include "ui/mainwindow/TwMainWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QStringList>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>

// The application's hooks with no modal box or file dialog: boxes are recorded as
// "title: text", choices answered with `choiceAnswer`, the unsaved-changes question with
// `discardAnswer`, file dialogs with `fileAnswer`.
class BoxFreeHooks : public TwUiHooks {
public:
    void information(const QString& title, const QString& text) override { boxes << title + ": " + text; }
    void warning(const QString& title, const QString& text) override { boxes << title + ": " + text; }
    bool informationWithChoice(const QString& title, const QString& text, const QString&, const QString&) override
    {
        boxes << title + ": " + text;
        return choiceAnswer;
    }
    bool confirmDiscard(const QString&) override { return discardAnswer; }
    QString getOpenFileName(DialogParent, const QString&, const QString&, const QString&) override
    {
        return fileAnswer;
    }
    QString getSaveFileName(const QString&, const QString&, const QString& filter, QString* selectedFilter) override
    {
        if (selectedFilter)
            *selectedFilter = filter.section(QStringLiteral(";;"), 0, 0);
        return fileAnswer;
    }

    QStringList boxes;
    bool choiceAnswer = true;
    bool discardAnswer = true;
    QString fileAnswer;
};

class PanelWindowFixture : public ::testing::Test {
protected:
    PanelWindowFixture()
    {
        clearUserSettings();
        prefs = std::make_unique<TwAppPrefs>();
        app = std::make_unique<TwApp>(ProductInfo::instance(), 0);
    }
    ~PanelWindowFixture() override
    {
        closeWindow();
        GmModel::destroyInstance();
        app.reset();
        prefs.reset();
    }

    // The window is made here rather than in the constructor, so that a test suite can set
    // settings or preferences first (override, set, call this one).
    void SetUp() override { makeWindow(); }

    void makeWindow()
    {
        window = new TwMainWindow;
        roles.attachWindow(*window);
        window->start();
        thread.reset(window->commandThread());
    }

    // Deletes the window (its panels store their settings), closes the document and ends the
    // command thread once it is idle.
    void closeWindow()
    {
        delete window.data();
        GmModel::instance()->closeImage();
        drain();
        thread.reset();
    }

    static GmModel* model() { return GmModel::instance(); }
    static SegmentationStuff* wholeImage() { return model()->segmentation(); }

    // Processes events until the command thread has nothing queued or running; false after five
    // minutes (analyses under the sanitizers on a busy machine are slow).
    bool drain() const
    {
        return !thread || QTest::qWaitFor([&] { return thread->isIdle() && thread->isOpen(); }, 300000);
    }

    // The picture openImage uses unless given another: a blue block on an orange ground, so
    // the analysis finds edges.
    static QImage smallPicture(QSize size = {64, 48})
    {
        QImage pixels(size, QImage::Format_ARGB32);
        pixels.fill(qRgb(200, 120, 40));
        for (int y = size.height() / 4; y < size.height() * 3 / 4; ++y)
            for (int x = size.width() / 3; x < size.width() * 2 / 3; ++x)
                pixels.setPixel(x, y, qRgb(20, 40, 200));
        return pixels;
    }

    // Opens `pixels` (written as a PNG file) through the document, as opening a file does,
    // and waits until the session has begun and every command ran. True when the whole image
    // is then analysed; the analysis the document starts at the session begin is the one
    // waited for, and one is started here only when nothing started it.
    bool openImage(const QImage& pixels = smallPicture())
    {
        const QString path = IsolatedUserFolders::root() + QStringLiteral("/tmp/panel-picture.png");
        QDir().mkpath(QFileInfo(path).path());
        if (!pixels.save(path) || !openFile(path))
            return false;
        if (!analysed() && !wholeImage()->analysisRunning()) {
            wholeImage()->startAnalysis();
            if (!drain())
                return false;
        }
        return analysed();
    }

    // Opens an image file through the document and waits until its session has begun and
    // every command ran (the session's analysis included). True when the session began.
    bool openFile(const QString& path)
    {
        std::unique_ptr<TwSourceImage> image = TwSourceImage::fromFile(path);
        QSignalSpy begun(model(), &GmModel::sessionHasBegun);
        if (!model()->setImage(GmSession::ResetSettings, image.get(), nullptr))
            return false;
        image.release(); // the document's now
        return drain() && begun.count() == 1;
    }

    // The whole image has a finished analysis.
    static bool analysed()
    {
        const LmSession* result = wholeImage()->result();
        return result && result->analysed;
    }

    std::unique_ptr<TwAppPrefs> prefs;
    BoxFreeHooks hooks;
    ApplicationRoles roles{hooks};
    std::unique_ptr<TwApp> app;
    QPointer<TwMainWindow> window;
    std::unique_ptr<LorimatThread> thread;
};
