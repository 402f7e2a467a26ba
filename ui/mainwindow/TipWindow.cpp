#include "ui/mainwindow/TipWindow.h"

#include "app/HelpText.h"
#include "ui/mainwindow/Browser.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWhatsThis>

namespace {

TipWindow* theInstance = nullptr;

// The action whose shortcut belongs to the help of `widget`: a panel's toggle action, a tool
// button's own action, else the first action the widget holds.
QAction* shortcutActionOf(QWidget* widget)
{
    if (auto* panel = qobject_cast<GmSubWindow*>(widget))
        return panel->toggleViewAction();
    if (auto* button = qobject_cast<QToolButton*>(widget))
        return button->defaultAction();
    const QList<QAction*> actions = widget->actions();
    return actions.isEmpty() ? nullptr : actions.first();
}

} // namespace

TipWindow::TipWindow(QWidget* parent, QWidget* actionHolder, const QString& shortcut)
    : GmSubWindow(QStringLiteral("Tip"), tr("Tip"), actionHolder, shortcut, parent)
    , textView_(new Browser)
{
    theInstance = this;
    qApp->installEventFilter(this);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->addWidget(textView_);
    setWidget(content);
    setResizable(true);
    setMinimumHeight(120);
}

TipWindow::~TipWindow()
{
    qApp->removeEventFilter(this);
    theInstance = nullptr;
}

bool TipWindow::floatsByDefault() const
{
    return false;
}

TipWindow* TipWindow::instance()
{
    return theInstance;
}

void TipWindow::showHtml(const QString& text)
{
    if (!theInstance)
        return;
    theInstance->setHelpText(text);
}

void TipWindow::showPlainText(const QString& text)
{
    if (!theInstance)
        return;
    theInstance->lastObject_ = nullptr;
    theInstance->textView_->setPlainText(text);
}

void TipWindow::showObjectHelp(QAction* action)
{
    if (!theInstance)
        return;
    theInstance->lastObject_ = action;
    if (!action)
        return;
    QString text = action->whatsThis();
    if (text.isEmpty())
        return;
    appendShortcutToTip(text, action->shortcut());
    theInstance->setHelpText(text);
}

void TipWindow::showActionHelp(QAction* action)
{
    showObjectHelp(action);
}

void TipWindow::showTipHtml(const QString& html)
{
    showHtml(html);
}

void TipWindow::showTipPlainText(const QString& text)
{
    showPlainText(text);
}

void TipWindow::setHelpText(const QString& text)
{
    lastObject_ = nullptr;
    textView_->setHtml(rewriteHelpText(text));
}

bool TipWindow::eventFilter(QObject* object, QEvent* event)
{
    const bool whatsThis = event->type() == QEvent::WhatsThis;
    const bool toolTip = event->type() == QEvent::ToolTip;
    // The parents of the widget under the pointer are no new rest: their help would replace
    // the widget's own.
    if (toolTip && handOnOfLastToolTip(object, event))
        return false;
    if (!whatsThis && !(toolTip && object != lastObject_))
        return false;

    auto* tabBar = qobject_cast<QTabBar*>(object);
    if (tabBar)
        showTabHelp(tabBar, event);
    else if (auto* widget = qobject_cast<QWidget*>(object))
        showWidgetHelp(widget);
    else if (auto* action = qobject_cast<QAction*>(object))
        showObjectHelp(action);

    if (QWhatsThis::inWhatsThisMode())
        QWhatsThis::leaveWhatsThisMode();
    // Every tab of a tab bar has its own help, so a tab bar is never taken as shown.
    lastObject_ = tabBar ? nullptr : object;
    // A consumed what's-this request shows no balloon; the tool tip always shows.
    return whatsThis;
}

bool TipWindow::handOnOfLastToolTip(QObject* object, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(object);
    const auto* help = dynamic_cast<const QHelpEvent*>(event);
    if (widget && help && toolTipTarget_ && widget != toolTipTarget_ && help->globalPos() == toolTipGlobalPos_ &&
        widget->isAncestorOf(toolTipTarget_))
        return true;
    toolTipTarget_ = widget;
    toolTipGlobalPos_ = help ? help->globalPos() : QPoint();
    return false;
}

void TipWindow::showTabHelp(QTabBar* tabBar, QEvent* event)
{
    // Checked rather than assumed: only a help event says where the pointer is.
    const auto* help = dynamic_cast<const QHelpEvent*>(event);
    if (!help)
        return;
    const int tab = tabBar->tabAt(help->pos());
    if (tab < 0)
        return;
    const QString text = tabBar->tabWhatsThis(tab);
    if (!text.isEmpty())
        showHtml(text);
}

void TipWindow::showWidgetHelp(QWidget* widget)
{
    lastObject_ = widget;
    // A widget without help of its own shows that of the nearest container that has one,
    // up to its window.
    QWidget* source = widget;
    QString text = source->whatsThis();
    while (text.isEmpty() && !source->isWindow() && source->parentWidget()) {
        source = source->parentWidget();
        text = source->whatsThis();
    }
    if (text.isEmpty())
        return;
    if (QAction* action = shortcutActionOf(source))
        appendShortcutToTip(text, action->shortcut());
    setHelpText(text);
}
