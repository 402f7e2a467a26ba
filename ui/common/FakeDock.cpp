/*
 * Stacks panels above a trailing stretch and, on each childVisibilityChanged(), works out its own
 * visibility and width from the panels it contains.
 */
#include "ui/common/FakeDock.h"

#include "ui/common/GmSubWindow.h"

#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

FakeDock::FakeDock(QSplitter* splitter)
    : QWidget(splitter)
    , splitter_(splitter)
    , layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->addStretch(1);
    hide();
}

bool FakeDock::holds(QWidget* panel) const
{
    return layout_->indexOf(panel) >= 0;
}

void FakeDock::insertPanel(QWidget* panel, int stretch)
{
    // The stretch is the last item: with two panels count() is 3, so the new one goes to index 2.
    layout_->insertWidget(layout_->count() - 1, panel, stretch);
}

void FakeDock::removePanel(QWidget* panel)
{
    layout_->removeWidget(panel);
}

bool FakeDock::isEmpty() const
{
    return layout_->count() <= 1;
}

void FakeDock::childVisibilityChanged()
{
    bool anyShown = false;
    int widening = 0;
    for (GmSubWindow* panel : findChildren<GmSubWindow*>()) {
        // Asks whether the panel would show if the column did, so a hidden column can still find a
        // reason to open.
        if (!panel->isVisibleTo(this))
            continue;
        anyShown = true;
        if (isHidden())
            show();
        widening = std::max(widening, panel->minimumSizeHint().width() - width());
    }
    if (widening > 0 && splitter_) {
        QList<int> sizes = splitter_->sizes();
        if (sizes.size() >= 2) {
            // The total stays the same: 800 and 200 with 60 missing become 740 and 260.
            sizes[0] -= widening;
            sizes[1] += widening;
            splitter_->setSizes(sizes);
        }
    }
    if (!anyShown && !isHidden())
        hide();
}
