/*
 * Lays out a dockable grid of tool buttons under an optional header picture and carries the
 * palette's open, floating and position state between sessions. The add methods make or take an
 * item and pass it to place(), which alone moves the row_ and column_ cursor, so the order of
 * calls decides the layout. open_ follows Show and Close events, which lets setTemporarilyHidden()
 * hide the palette without losing the user's choice. saveState() and restoreState() must agree on
 * field order, stream version and length.
 */
#include "ui/mainwindow/ToolPalette.h"

#include "ui/common/ToolPaletteButton.h"

#include <QAction>
#include <QDataStream>
#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIODevice>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Two qint32 and two bools: 4 + 4 + 1 + 1. A field added to saveState() must be counted here, or
// restoreState() ignores every record.
constexpr qsizetype StateSize = 10;
// Marks a position as not set, so a palette really at (-1, -1) counts as having none.
const QPoint NoPosition(-1, -1);

} // namespace

ToolPalette::ToolPalette(int columns, QMainWindow* mainWindow, QMenu* menu, const QString& shortcut)
    : QDockWidget(QString(), mainWindow)
    , columns_(columns)
    , iconSize_(mainWindow ? mainWindow->iconSize() : QSize(-1, -1))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setFeatures(DockWidgetClosable | DockWidgetMovable | DockWidgetFloatable);
    setAllowedAreas(Qt::LeftDockWidgetArea);
    if (mainWindow)
        mainWindow->addDockWidget(Qt::LeftDockWidgetArea, this);
    else
        setFloating(true);

    toggleViewAction()->setText(tr("Tools"));
    if (!shortcut.isEmpty())
        toggleViewAction()->setShortcut(QKeySequence(shortcut));
    if (menu)
        menu->addAction(toggleViewAction());

    auto* frame = new QFrame(this);
    frameLayout_ = new QVBoxLayout(frame);
    frameLayout_->setContentsMargins(0, 0, 0, 0);
    frameLayout_->setSpacing(0);
    grid_ = new QGridLayout;
    grid_->setContentsMargins(0, 0, 0, 0);
    frameLayout_->addLayout(grid_);
    // The stretch takes the spare height, which keeps the grid packed against the top.
    frameLayout_->addStretch(1);
    setWidget(frame);
    layout()->setContentsMargins(0, 0, 0, 0);

    connect(this, &QDockWidget::topLevelChanged, this, &ToolPalette::slotTopLevelChanged);
    // QMainWindow finds a dock widget in a saved layout by its object name, so renaming it loses
    // the stored place.
    setObjectName(QStringLiteral("DockWidget: Tools"));
}

void ToolPalette::setHeader(const QString& normalPixmap, const QString& activePixmap, const QString& toolTip,
                            const QString& link)
{
    headerLink_ = link;
    // Deleting the old button also takes it out of the layout, so a second call replaces the
    // header; on the first call the pointer is null and nothing happens.
    delete header_;
    header_ = new ToolPaletteButton(widget());
    const QPixmap normal(normalPixmap);
    QIcon icon;
    icon.addPixmap(normal, QIcon::Normal, QIcon::Off);
    icon.addPixmap(QPixmap(activePixmap), QIcon::Active, QIcon::Off);
    header_->setIcon(icon);
    header_->setIconSize(normal.size());
    header_->setMinimumSize(normal.size());
    header_->setToolTip(toolTip);
    header_->setAutoRaise(true);
    header_->setFocusPolicy(Qt::NoFocus);
    connect(header_, &QAbstractButton::clicked, this, &ToolPalette::invokeHeaderLink);
    frameLayout_->insertWidget(0, header_, 0, Qt::AlignCenter);
}

void ToolPalette::invokeHeaderLink()
{
    if (!headerLink_.isEmpty())
        QDesktopServices::openUrl(QUrl(headerLink_));
}

ToolPaletteButton* ToolPalette::makeButton(int rowSpan, int columnSpan)
{
    auto* button = new ToolPaletteButton(widget());
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    // The icon grows with the cells it covers: at the main window's 24 by 24, one row by two
    // columns gives 48 by 24. The size was copied at construction, so a later change to the
    // window's icon size has no effect here.
    button->setIconSize(QSize(columnSpan * iconSize_.width(), rowSpan * iconSize_.height()));
    return button;
}

ToolPaletteButton* ToolPalette::addToolAction(QAction* action, QAction* doubleClickAction, int rowSpan,
                                              int columnSpan)
{
    if (!action || !doubleClickAction)
        return nullptr;
    ToolPaletteButton* button = makeButton(rowSpan, columnSpan);
    button->setDefaultAction(action);
    button->setDoubleClickAction(doubleClickAction);
    place(button, rowSpan, columnSpan, Qt::AlignCenter);
    return button;
}

ToolPaletteButton* ToolPalette::addAction(QAction* action, int rowSpan, int columnSpan, Qt::Alignment alignment)
{
    if (!action)
        return nullptr;
    ToolPaletteButton* button = makeButton(rowSpan, columnSpan);
    button->setDefaultAction(action);
    place(button, rowSpan, columnSpan, alignment);
    return button;
}

ToolPaletteButton* ToolPalette::addActionGroup(const QList<QAction*>& actions, int rowSpan, int columnSpan)
{
    if (actions.size() < 2 || !actions.at(0) || !actions.at(1))
        return nullptr;
    ToolPaletteButton* button = makeButton(rowSpan, columnSpan);
    button->addActions(actions);
    button->setDefaultAction(actions.first());
    // An action picked from the button's menu becomes its default, so the next plain click repeats
    // it.
    connect(button, &QToolButton::triggered, button, &QToolButton::setDefaultAction);
    place(button, rowSpan, columnSpan, Qt::AlignCenter);
    return button;
}

void ToolPalette::addWidget(QWidget* widget, int rowSpan, int columnSpan, Qt::Alignment alignment)
{
    place(widget, rowSpan, columnSpan, alignment);
}

void ToolPalette::addSeparator()
{
    auto* line = new QFrame(widget());
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    // Centred only vertically: a line held to its size hint would have no length.
    place(line, 1, columns_, Qt::AlignVCenter);
}

void ToolPalette::place(QWidget* item, int rowSpan, int columnSpan, Qt::Alignment alignment)
{
    if (!item || columnSpan < 1)
        return;
    // With 4 columns and column_ at 3, a span of 2 gives 5 > 4, so the item moves to column 0 of
    // the next row. A separator spans all columns and therefore also warns after a part-filled
    // row.
    if (unsigned(column_ + columnSpan) > unsigned(columns_)) {
        qWarning("Tool Palette: Misaligned widget add");
        column_ = 0;
        ++row_;
    }
    grid_->addWidget(item, row_, column_, rowSpan, columnSpan, alignment);
    if (column_ + columnSpan <= columns_ - 1) {
        column_ += columnSpan;
    } else {
        // The item that ends a row alone sets the step down, so a row holding a two-row item must
        // end with one of the same height.
        row_ += rowSpan;
        column_ = 0;
    }
}

QByteArray ToolPalette::saveState()
{
    if (isWindow())
        savedPosition_ = pos();
    QByteArray state;
    QDataStream stream(&state, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_1);
    stream.setByteOrder(QDataStream::BigEndian);
    stream << qint32(savedPosition_.x()) << qint32(savedPosition_.y()) << open_ << wasFloating_;
    return state;
}

void ToolPalette::restoreState(const QByteArray& state)
{
    if (state.size() != StateSize)
        return;
    QDataStream stream(state);
    stream.setVersion(QDataStream::Qt_4_1);
    stream.setByteOrder(QDataStream::BigEndian);
    qint32 x = 0;
    qint32 y = 0;
    bool open = false;
    bool wasFloating = false;
    // Read into locals first, so a failed read leaves the palette's state untouched.
    stream >> x >> y >> open >> wasFloating;
    if (stream.status() != QDataStream::Ok)
        return;
    const QPoint position(x, y);
    if (position != NoPosition && QGuiApplication::screenAt(position)) {
        savedPosition_ = position;
        move(position);
    }
    open_ = open;
    // Only remembered: floating the palette again is left to the caller, through wasFloating().
    wasFloating_ = wasFloating;
    if (open_)
        show();
}

void ToolPalette::setTemporarilyHidden(bool hide)
{
    tempHidden_ = hide;
    // Asks whether the palette would show if its parent did, so a main window that is itself
    // hidden does not distort the answer.
    const bool shown = isVisibleTo(parentWidget());
    if (hide && shown)
        this->hide();
    else if (!hide && open_ && !shown)
        show();
}

void ToolPalette::savePosition()
{
    savedPosition_ = pos();
}

void ToolPalette::setSavedPosition(const QPoint& position)
{
    savedPosition_ = position;
}

bool ToolPalette::hasSavedPosition() const
{
    return savedPosition_ != NoPosition;
}

void ToolPalette::restorePosition()
{
    if (hasSavedPosition())
        move(savedPosition_);
}

void ToolPalette::slotTopLevelChanged(bool floating)
{
    if (floating) {
        // Holds the floating palette to its size hint; docked, the constraint is lifted so the
        // dock area can stretch it.
        layout()->setSizeConstraint(QLayout::SetFixedSize);
    } else {
        layout()->setSizeConstraint(QLayout::SetNoConstraint);
        savedPosition_ = pos();
    }
}

bool ToolPalette::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        open_ = true;
        tempHidden_ = false;
        break;
    // Hide is deliberately not handled: hide() sends no Close, so open_ stays true and the palette
    // can come back.
    case QEvent::Close:
        open_ = false;
        tempHidden_ = false;
        break;
    default:
        break;
    }
    return QDockWidget::event(event);
}
