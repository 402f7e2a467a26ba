/*
 * Lays out an icon beside a stack of pages and refills both from the tool passed to setTool. A
 * page joins the stack the first time its tool is shown.
 */
#include "ui/tools/ToolOptions.h"

#include "ui/common/GmAction.h"
#include "ui/tools/GmTool.h"

#include "model/StatusAndTips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>

ToolOptions::ToolOptions(QWidget* parent)
    : QWidget(parent)
    , iconLabel_(new QLabel(this))
    , pageStack_(new QStackedWidget(this))
{
    setObjectName(tr("Tool"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(iconLabel_);
    layout->addSpacing(8);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pageStack_);
}

void ToolOptions::setTool(const GmTool* tool)
{
    const QIcon icon = tool->action()->icon();
    // A null icon gives an empty pixmap, which clears the previous tool's picture.
    iconLabel_->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(iconSize_, QIcon::Normal, QIcon::Off));
    iconLabel_->setToolTip(tr("Current Tool: %1").arg(tool->title()));

    if (QWidget* page = tool->optionsPage()) {
        // Keeps a page from being added twice; addWidget also makes the stack the page's parent.
        if (pageStack_->indexOf(page) == -1)
            pageStack_->addWidget(page);
        pageStack_->setCurrentWidget(page);
        resize(page->geometry().size());
    }
    setWindowTitle(tool->title());
    StatusAndTips::current().showActionHelp(tool->action());
}
