#ifndef TW_UI_MAINWINDOW_TOOLPALETTE_H
#define TW_UI_MAINWINDOW_TOOLPALETTE_H

#include <QDockWidget>
#include <QList>
#include <QPoint>
#include <QSize>

class QAction;
class QGridLayout;
class QMainWindow;
class QMenu;
class QVBoxLayout;
class ToolPaletteButton;

// The "Tools" palette: a dock widget in the main window's left area (or floating) holding
// an optional clickable header picture above a grid of buttons with a fixed number of
// columns, filled row by row in the order items are added. It remembers whether the user
// wants it open, whether it floated and where, and can be hidden for a moment by the Tab
// hide-all key. The main window saves and restores that state (saveState / restoreState).
class ToolPalette : public QDockWidget {
    Q_OBJECT
public:
    // Without a main window the palette floats. The toggle action, named "Tools", gets the
    // shortcut unless it is empty and is added to the menu when there is one.
    ToolPalette(int columns, QMainWindow* mainWindow, QMenu* menu, const QString& shortcut);

    // A centred button at the top showing `normalPixmap`, and `activePixmap` under the
    // mouse, that opens `link` in the browser.
    void setHeader(const QString& normalPixmap, const QString& activePixmap, const QString& toolTip,
                   const QString& link);

    // Each add places its item at the next free cells; an item that does not fit in the
    // rest of the row starts a new row, with a warning. Null when an action is missing.
    ToolPaletteButton* addToolAction(QAction* action, QAction* doubleClickAction, int rowSpan = 1,
                                     int columnSpan = 1);
    ToolPaletteButton* addAction(QAction* action, int rowSpan = 1, int columnSpan = 1,
                                 Qt::Alignment alignment = Qt::AlignCenter);
    // One button for alternative actions, offered as its menu; it shows the last one chosen.
    // Null for fewer than two actions.
    ToolPaletteButton* addActionGroup(const QList<QAction*>& actions, int rowSpan = 1, int columnSpan = 1);
    void addWidget(QWidget* widget, int rowSpan = 1, int columnSpan = 1, Qt::Alignment alignment = Qt::Alignment());
    // A sunken line across a row of its own.
    void addSeparator();

    // Ten bytes in the stream format of version 7 (big-endian): the saved position (two
    // qint32), then the open and floating flags (one byte each). A floating palette saves
    // its current position.
    QByteArray saveState();
    // Reads a saveState() record; any other length is ignored, and so is a position that
    // lies on no screen. Shows the palette when the record says open; never hides it.
    void restoreState(const QByteArray& state);

    // Hides the palette for the moment, or shows it again if the user has it open.
    void setTemporarilyHidden(bool hide);

    void savePosition();
    void setSavedPosition(const QPoint& position);
    bool hasSavedPosition() const;
    void restorePosition();

    bool isOpen() const { return open_; }
    bool isTemporarilyHidden() const { return tempHidden_; }
    bool wasFloating() const { return wasFloating_; }
    void setWasFloating(bool floating) { wasFloating_ = floating; }

public slots:
    void invokeHeaderLink();
    void slotTopLevelChanged(bool floating);

protected:
    bool event(QEvent* event) override;

private:
    ToolPaletteButton* makeButton(int rowSpan, int columnSpan);
    void place(QWidget* item, int rowSpan, int columnSpan, Qt::Alignment alignment);

    QString headerLink_;
    const int columns_;
    int column_ = 0;
    int row_ = 1;
    QSize iconSize_;
    QVBoxLayout* frameLayout_;
    QGridLayout* grid_;
    ToolPaletteButton* header_ = nullptr;

    // The user's state, saved and restored.
    bool tempHidden_ = false;
    bool open_ = true;
    bool wasFloating_ = false;
    QPoint savedPosition_{-1, -1};
};

#endif
