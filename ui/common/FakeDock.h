#ifndef TW_UI_COMMON_FAKEDOCK_H
#define TW_UI_COMMON_FAKEDOCK_H

#include <QPointer>
#include <QWidget>

class QSplitter;
class QVBoxLayout;

// The dock column beside the image view: a plain widget in the second pane of the main
// window's splitter that stacks the docked panels above a trailing stretch. It shows itself
// while a docked panel is shown, hides when none is, and widens itself, at the image view's
// expense, when a panel needs more width than it has.
class FakeDock : public QWidget {
    Q_OBJECT
public:
    // Made hidden; `splitter` is the parent and the splitter whose panes it adjusts.
    explicit FakeDock(QSplitter* splitter);

    QSize sizeHint() const override { return minimumSizeHint(); }

    bool holds(QWidget* panel) const;
    // Inserts the panel just above the trailing stretch.
    void insertPanel(QWidget* panel, int stretch);
    void removePanel(QWidget* panel);
    // True while the column holds no panel, only its stretch.
    bool isEmpty() const;

public slots:
    // Reached queued from every docked panel's visibilityChanged(), after the change took
    // effect.
    void childVisibilityChanged();

private:
    QPointer<QSplitter> splitter_;
    QVBoxLayout* layout_;
};

#endif
