/*
 * Creates the shared page on demand; the static QPointer turns null when the widget is deleted,
 * which makes the next call build a new one.
 */
#include "ui/tools/PatchToolsOptionsPage.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

QWidget* patchToolsOptionsPage()
{
    static QPointer<QWidget> page;
    if (!page) {
        page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->addStretch(1);
    }
    return page;
}
