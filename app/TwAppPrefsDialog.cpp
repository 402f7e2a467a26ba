/*
 * Builds both pages from the live settings object and writes back to it in exec(), once the modal
 * loop has ended. The switches are read from their widgets only after acceptance, while the
 * colours are each told to commit or revert their own change. The colour buttons are borrowed:
 * colorsPage() places them in the grid and the destructor takes them out again. The page index
 * travels from one dialog to the next through a static member.
 */
#include "app/TwAppPrefsDialog.h"

#include "model/GmColor.h"
#include "model/TwAppPrefs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

int TwAppPrefsDialog::lastPageIndex = 0;

TwAppPrefsDialog::TwAppPrefsDialog(QWidget* parent) : QDialog(parent), prefs_(*TwAppPrefs::instance())
{
    setWindowTitle(tr("Workspace Settings"));

    tabs_ = new QTabWidget;
    tabs_->addTab(generalPage(), tr("General"));
    tabs_->addTab(colorsPage(), tr("Colors"));
    // Has to follow both addTab() calls, because a tab widget ignores an index it has no page for.
    tabs_->setCurrentIndex(lastPageIndex);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);
}

TwAppPrefsDialog::~TwAppPrefsDialog()
{
    lastPageIndex = tabs_->currentIndex();
    // Runs from the last item to the first because removeWidget() shifts the later items down by
    // one; counting upwards would skip the item after each removed button.
    for (int i = colorGrid_->count() - 1; i >= 0; --i) {
        auto* button = qobject_cast<QAbstractButton*>(colorGrid_->itemAt(i)->widget());
        // The description labels fail the cast and stay behind, to be deleted with the dialog.
        if (button) {
            colorGrid_->removeWidget(button);
            // removeWidget() ends only the layout's hold. The button would still be a child of the
            // group box and be deleted with it.
            button->setParent(nullptr);
        }
    }
}

QWidget* TwAppPrefsDialog::generalPage()
{
    auto* startUp = new QGroupBox(tr("Start Up"));
    useDefaultsButton_ = new QRadioButton(tr("Use Defaults"));
    restoreLastSessionButton_ = new QRadioButton(tr("Restore from Last Session"));
    (prefs_.persistOptions ? restoreLastSessionButton_ : useDefaultsButton_)->setChecked(true);
    auto* choices = new QVBoxLayout;
    choices->addWidget(useDefaultsButton_);
    choices->addWidget(restoreLastSessionButton_);
    auto* icon = new QLabel;
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(iconSize));
    auto* note = new QLabel(tr("These apply to options found on the 'Edge Finding' and 'Edge Blending' windows, "
                               "and the 'Workspace Resolution'"));
    note->setWordWrap(true);
    auto* startUpLayout = new QHBoxLayout(startUp);
    startUpLayout->addLayout(choices);
    startUpLayout->addSpacing(10);
    startUpLayout->addWidget(icon);
    startUpLayout->addSpacing(10);
    startUpLayout->addWidget(note, 1);

    auto* options = new QGroupBox(tr("Options"));
    tabletPressureBox_ = new QCheckBox(tr("Wacom Pen pressure controls Brush Size"));
    tabletPressureBox_->setChecked(prefs_.useTabletPressure);
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(tabletPressureBox_);

    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(startUp);
    layout->addWidget(options);
    return page;
}

// Two settings to a row, each a swatch button and its description.
QWidget* TwAppPrefsDialog::colorsPage()
{
    auto* box = new QGroupBox;
    colorGrid_ = new QGridLayout(box);
    auto* restoreDefaults = new QPushButton(tr("Restore Defaults"));
    int row = 0;
    int column = 0;
    for (GmColor* color : prefs_.colors) {
        // A setting without a button leaves its cell empty, and its label keeps the usual column.
        if (QToolButton* button = color->colorButton())
            colorGrid_->addWidget(button, row, column, Qt::AlignLeft);
        auto* label = new QLabel(color->description());
        label->setToolTip(color->description());
        colorGrid_->addWidget(label, row, column + 1, Qt::AlignLeft);
        connect(restoreDefaults, &QPushButton::clicked, color, &GmColor::restoreDefaultSlot);
        column += 2;
        // The column goes 0, 2, then 4, which wraps to 0 on the next row. The fifth setting
        // therefore lands in row 2, column 0.
        if (column > 3) {
            ++row;
            column = 0;
        }
    }

    auto* restoreRow = new QHBoxLayout;
    restoreRow->addStretch(2);
    restoreRow->addWidget(restoreDefaults, 2);

    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(box);
    layout->addLayout(restoreRow);
    return page;
}

int TwAppPrefsDialog::exec()
{
    // Closing the window counts as a rejection, so it takes the revert branch below. Showing the
    // dialog by show() or open() would bypass both branches.
    const int result = QDialog::exec();
    if (result == QDialog::Accepted) {
        // The two radio buttons share a parent and so exclude each other; reading one gives the
        // whole choice.
        prefs_.persistOptions = restoreLastSessionButton_->isChecked();
        prefs_.useTabletPressure = tabletPressureBox_->isChecked();
        for (GmColor* color : prefs_.colors)
            color->commitChangeSlot();
    } else {
        for (GmColor* color : prefs_.colors)
            color->revertChangeSlot();
    }
    return result;
}
