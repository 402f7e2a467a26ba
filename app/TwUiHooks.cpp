#include "app/TwUiHooks.h"

#include <QMessageBox>

TwUiHooks::TwUiHooks(QWidget* mainWindow)
    : mainWindow_(mainWindow)
{
}

void TwUiHooks::information(const QString& title, const QString& text)
{
    QMessageBox::information(mainWindow_, title, text, QMessageBox::Ok);
}
