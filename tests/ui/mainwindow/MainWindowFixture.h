// The real main window in a first-run settings scope, under an application object of the
// launch mode the test chose (not started: no Qt application of its own, no checks), with
// the application's roles installed and joined to the window as the program does, and the
// options store the start-up makes. The window's command
// thread is ended here after the window, as the application ends it, unless the window's
// own closing has ended it already.
#pragma once

#include "support/IsolatedUserFolders.h"

#include "app/TwApp.h"
#include "app/TwUiHooks.h"
#include "io/TwSourceImage.h"
#include "model/GmModel.h"
#include "model/LorimatThread.h"
#include "model/TwAppPrefs.h"
#include "program/ApplicationRoles.h"
#include "ui/mainwindow/TwMainWindow.h"

#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>

// The application's hooks with the file dialogs answered by the test.
class DialogFreeHooks : public TwUiHooks {
public:
    QString getSaveFileName(const QString&, const QString&, const QString& filter, QString* selectedFilter) override
    {
        if (selectedFilter)
            *selectedFilter = filter.section(QStringLiteral(";;"), 0, 0);
        return saveAnswer;
    }
    QString getOpenFileName(DialogParent, const QString&, const QString&, const QString&) override { return {}; }

    QString saveAnswer;
};

class MainWindowFixture : public ::testing::Test {
protected:
    MainWindowFixture()
    {
        clearUserSettings();
        prefs = std::make_unique<TwAppPrefs>();
    }
    ~MainWindowFixture() override
    {
        closeWindow();
        GmModel::destroyInstance();
        app.reset();
    }

    TwMainWindow* makeWindow(int launchMode = 0, const TwMainWindowSetup& setup = {})
    {
        if (!app || app->launchMode() != launchMode)
            app = std::make_unique<TwApp>(ProductInfo::instance(), launchMode);
        window = new TwMainWindow(setup);
        roles.attachWindow(*window);
        window->start();
        if (thread != window->commandThread())
            delete thread.data();
        thread = window->commandThread();
        return window;
    }

    // Deletes the window, closes the document and ends the command thread once it is idle.
    void closeWindow()
    {
        delete window.data();
        GmModel::instance()->closeImage();
        drain();
        delete thread.data();
    }

    bool drain() const
    {
        // The window's closing may end the thread meanwhile.
        return QTest::qWaitFor([&] { return !thread || (thread->isIdle() && thread->isOpen()); }, 300000);
    }

    // A small picture written into the test's temporary folder.
    static QString writePicture(const QString& name, QRgb colour = qRgb(200, 120, 40))
    {
        const QString path = IsolatedUserFolders::root() + QStringLiteral("/tmp/") + name;
        QDir().mkpath(QFileInfo(path).path());
        QImage pixels(24, 16, QImage::Format_ARGB32);
        pixels.fill(colour);
        EXPECT_TRUE(pixels.save(path));
        return path;
    }

    static QString openedFile()
    {
        const TwSourceImage* image = GmModel::instance()->sourceImage();
        return image ? image->fileName() : QString();
    }

    // A menu's entries as texts: separators "---", submenus by their title.
    static QStringList entries(const QMenu* menu)
    {
        QStringList texts;
        for (const QAction* action : menu->actions())
            texts.append(action->isSeparator() ? QStringLiteral("---") : action->text());
        return texts;
    }

    std::unique_ptr<TwAppPrefs> prefs;
    std::unique_ptr<TwApp> app;
    DialogFreeHooks hooks;
    ApplicationRoles roles{hooks};
    QPointer<TwMainWindow> window;
    QPointer<LorimatThread> thread;
};
