#include "app/TwUiHooks.h"

#include <QApplication>
#include <QMessageBox>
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
