/*
 * Builds one shared page on demand; QPointer reads null once the widget is deleted.
 */
#include "ui/tools/RegionOptionsPage.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

QWidget* regionOptionsPage()
{
    static QPointer<QWidget> page;
    if (!page) {
        page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->addStretch();
    }
    return page;
}
