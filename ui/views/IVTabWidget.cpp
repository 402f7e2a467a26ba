/*
 * Drives QTabWidget's inner page stack directly; without one, nothing happens.
 */
#include "ui/views/IVTabWidget.h"

#include <QStackedWidget>

void IVTabWidget::showPage(int page)
{
    if (auto* pages = findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly))
        pages->setCurrentIndex(page);
}
