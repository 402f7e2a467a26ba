#include "app/TwUiHooks.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>
#include <gtest/gtest.h>

TEST(TwUiHooks, InformationShowsABoxOverTheMainWindowUntilItIsClosed)
{
    QWidget mainWindow;
    TwUiHooks hooks(&mainWindow);
    QString title;
    QString text;
    QWidget* parent = nullptr;
    QMessageBox::StandardButtons buttons;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        title = box->windowTitle();
        text = box->text();
        parent = box->parentWidget();
        buttons = box->standardButtons();
        box->accept();
    });
    poll.start(10);

    hooks.information("Problem Reports Detected", "<p>Thank you.</p>");
    EXPECT_EQ(title, "Problem Reports Detected");
    EXPECT_EQ(text, "<p>Thank you.</p>");
    EXPECT_EQ(parent, &mainWindow);
    EXPECT_EQ(buttons, QMessageBox::Ok);
}

TEST(TwUiHooks, StatusMessagesGoToTheMainWindowsStatusBar)
{
    QMainWindow mainWindow;
    TwUiHooks hooks(&mainWindow);
    hooks.showStatusMessage("Select Keep Mask color", 0);
    EXPECT_EQ(mainWindow.statusBar()->currentMessage(), "Select Keep Mask color");
    hooks.clearStatusMessage();
    EXPECT_TRUE(mainWindow.statusBar()->currentMessage().isEmpty());

    QWidget plainWindow; // no status bar: nothing to show, nothing to fail
    hooks.setMainWindow(&plainWindow);
    hooks.showStatusMessage("ignored", 2000);
    EXPECT_TRUE(mainWindow.statusBar()->currentMessage().isEmpty());
}
