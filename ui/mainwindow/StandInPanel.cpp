#include "ui/mainwindow/StandInPanel.h"

#include "ui/views/ImageView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// The panel's name, which is also its title before translation.
const char* nameOf(StandInPanel::Kind kind)
{
    switch (kind) {
    case StandInPanel::EdgeFinding:
        return QT_TRANSLATE_NOOP("StandInPanel", "Edge Finding");
    case StandInPanel::EdgeBlending:
        return QT_TRANSLATE_NOOP("StandInPanel", "Edge Blending");
    case StandInPanel::PatchProperties:
        return QT_TRANSLATE_NOOP("StandInPanel", "Patch Properties");
    case StandInPanel::ColourWorkspace:
        return QT_TRANSLATE_NOOP("StandInPanel", "Color Workspace");
    }
    return "";
}

} // namespace

StandInPanel::StandInPanel(Kind kind, QWidget* parent, QWidget* actionHolder, const QString& shortcut)
    : GmSubWindow(QString::fromLatin1(nameOf(kind)), tr(nameOf(kind)), actionHolder, shortcut, parent)
    , kind_(kind)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->addWidget(new QLabel(tr("Not available in this version.")), 0, Qt::AlignCenter);
    setWidget(content);
    setMinimumHeight(60);
    // The colour workspace is the one panel the user may resize while it floats.
    setResizable(kind == ColourWorkspace);
}

bool StandInPanel::floatsByDefault() const
{
    return kind_ == PatchProperties || kind_ == ColourWorkspace;
}

int StandInPanel::viewTabs() const
{
    return floatsByDefault() ? ImageView::Workspace : GmSubWindow::viewTabs();
}

bool StandInPanel::restoresOpenState() const
{
    // The floating panels open when there is something to show, never from a saved state.
    return !floatsByDefault();
}
