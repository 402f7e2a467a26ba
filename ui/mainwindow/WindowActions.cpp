/*
 * Turns the rows of the action table into QActions and later switches them on and off. The
 * constructor passes over rows that do not belong to this run, builds the others with makeAction
 * and wires their triggers to a copy of the targets. After that action() finds them by id and
 * made() lists them in row order. updateEnabled, told what has changed, applies only the rules
 * whose rows follow that change.
 */
#include "ui/mainwindow/WindowActions.h"

#include "ui/common/GmAction.h"
#include "ui/common/LearnMoreLink.h"
#include "ui/mainwindow/TwMainWindow.h"

#include <QCoreApplication>
#include <QIcon>

namespace {

QString translated(const char* text)
{
    // Reads the first character, so text must point to a string. The optional columns default to
    // an empty one, not to null.
    return *text ? QCoreApplication::translate("TwMainWindow", text) : QString();
}

bool madeInThisRun(const WindowActionRow& row, const WindowActions::Setup& setup)
{
    if (row.needsNewsPage && !setup.newsPage)
        return false;
    switch (row.madeIn) {
    case MadeIn::StandAlone:
        return setup.standAlone;
    case MadeIn::PlugIn:
        return !setup.standAlone;
    case MadeIn::EveryMode:
        break;
    }
    return true;
}

QString whatsThis(const WindowActionRow& row)
{
    QString text = translated(row.whatsThis);
    // Done only with a subject, since arg() on a text without %1 logs a warning.
    if (*row.subject)
        text = text.arg(translated(row.subject));
    if (*row.helpPage)
        text += learnMoreLink(QString::fromLatin1(row.helpPage));
    return text;
}

QAction* makeAction(const WindowActionRow& row, const WindowActions::Setup& setup, QObject& parent)
{
    // Replaced by name, since a text may hold either alone.
    const QString text = translated(row.text)
                             .replace(QStringLiteral("%1"), setup.productName)
                             .replace(QStringLiteral("%2"), setup.organisationName);
    const QList<QKeySequence> shortcuts =
        *row.shortcuts ? QKeySequence::listFromString(translated(row.shortcuts)) : QList<QKeySequence>();
    // The actions with keys are GmActions, as the tools' are.
    QAction* action = shortcuts.isEmpty() ? new QAction(text, &parent) : new GmAction(text, &parent);
    if (*row.toolTip)
        action->setToolTip(translated(row.toolTip));
    // Zoom In, with its four keys, takes the other branch, which leaves the tool tip alone.
    if (shortcuts.size() == 1)
        TwMainWindow::setShortcutWithTip(action, shortcuts.first());
    else
        action->setShortcuts(shortcuts);
    if (*row.icon)
        action->setIcon(QIcon(QString::fromLatin1(row.icon)));
    if (*row.whatsThis)
        action->setWhatsThis(whatsThis(row));
    action->setCheckable(row.checkable);
    // Zero is a real role, QAction::NoRole, so only a negative value can mean unset.
    if (row.menuRole >= 0)
        action->setMenuRole(static_cast<QAction::MenuRole>(row.menuRole));
    return action;
}

} // namespace

WindowActions::WindowActions(std::span<const WindowActionRow> rows, const Setup& setup, QObject& parent,
                             const WindowActionTargets& targets)
    : rows_(rows)
{
    for (const WindowActionRow& row : rows_) {
        if (!madeInThisRun(row, setup))
            continue;
        QAction* action = makeAction(row, setup, parent);
        // The copied targets still refer to the window's objects, so those must exist whenever an
        // action is triggered.
        if (row.triggered)
            QObject::connect(action, &QAction::triggered, &parent,
                             [triggered = row.triggered, targets] { triggered(targets); });
        byId_[static_cast<int>(row.id)] = action;
        made_.append(action);
    }
}

void WindowActions::updateEnabled(unsigned changes, const WindowActionState& state) const
{
    // A row that was not made in this run has a null action and is passed over.
    for (const WindowActionRow& row : rows_)
        if (QAction* made = action(row.id); made && row.enabled && (row.follows & changes))
            made->setEnabled(row.enabled(state));
}
