/*
 * Builds rows in which a slider and a spin box drive each other, and keeps them in rows_ under
 * their names for later calls. addParameter makes and wires the widgets, then places them at a
 * cursor, row_ and column_, which moves down for a vertical stack and right for a horizontal one.
 * The other public calls look the name up in rows_ and return false when it is unknown. The spin
 * box holds the value that is read, set and signalled to owners; the slider follows and feeds it.
 */
#include "ui/common/ParameterStack.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>

#include <algorithm>

ParameterStack::ParameterStack(Qt::Orientation orientation, int flags, QWidget* parent)
    : QWidget(parent), orientation_(orientation), flags_(flags), grid_(new QGridLayout(this))
{
    grid_->setContentsMargins(0, 0, 0, 0);
}

bool ParameterStack::addParameter(const QString& name, const QString& label, int minimum, int maximum,
                                  int defaultValue, const QString& suffix, QObject* owner, const char* ownerSignal,
                                  const char* ownerSlot, bool persist)
{
    if (rows_.contains(name))
        return false;
    const bool vertical = orientation_ == Qt::Vertical;

    Row row;
    row.label = new QLabel(label, this);
    row.spinBox = new SpinBox(this, group, name, defaultValue, persist);
    row.spinBox->setRange(minimum, maximum);
    row.spinBox->setSuffix(suffix);
    row.slider = new QSlider(Qt::Horizontal, this);
    row.slider->setRange(minimum, maximum);
    // The starting value comes from the spin box, since a stored value may have replaced
    // defaultValue. Both widgets have the same range, so neither cuts off a value the other
    // accepts.
    row.slider->setValue(row.spinBox->value());
    // These two connections form a loop that ends by itself, because setValue emits valueChanged
    // only when the value really changes.
    connect(row.slider, &QSlider::valueChanged, row.spinBox, &QSpinBox::setValue);
    connect(row.spinBox, &QSpinBox::valueChanged, row.slider, &QSlider::setValue);

    // Tested before this row goes into rows_, so the first row has no separator before it.
    if (!(flags_ & NoSeparators) && !rows_.isEmpty())
        addSeparator();
    if (flags_ & SliderAbove) {
        grid_->addWidget(row.slider, row_, column_, 1, 2);
        grid_->setColumnStretch(column_, 1);
        ++row_;
    }
    // The label's cell is remembered for SliderBelow, whose slider is placed after row_ and
    // column_ have moved on.
    const int labelRow = row_;
    const int labelColumn = column_;
    grid_->addWidget(row.label, row_, column_);
    // Leaves room beside the label: a minimum hint 80 pixels wide makes the column at least 130
    // wide.
    grid_->setColumnMinimumWidth(column_, row.label->minimumSizeHint().width() + 50);
    ++column_;
    if (flags_ & SliderBetween) {
        grid_->addWidget(row.slider, row_, column_);
        grid_->setColumnStretch(column_, 1);
        ++column_;
    }
    grid_->addWidget(row.spinBox, row_, column_);
    row.spinBox->setVisible(!(flags_ & HideSpinBox));
    ++row_;
    if (vertical)
        column_ = 0;

    rows_.insert(name, row);
    connectRow(row, owner, ownerSignal, ownerSlot);

    // With the label at row 0, column 0 and the spin box at column 1, the slider goes to row 1 and
    // spans both columns.
    if (flags_ & SliderBelow) {
        grid_->addWidget(row.slider, labelRow + 1, labelColumn, 1, 2);
        grid_->setColumnStretch(labelColumn, 1);
        row_ = labelRow + 2;
    }
    // Such a slider is in no grid cell, yet it is a child of the stack and would appear over the
    // other widgets if it were not hidden.
    if (!(flags_ & (SliderAbove | SliderBetween | SliderBelow)))
        row.slider->hide(); // made and wired, but not shown

    // Moves the cursor to where the next separator or row starts. In a horizontal stack with
    // SliderBetween, the first row fills columns 0 to 2, so column_ becomes 3; a separator takes
    // that column and the next label lands in column 4.
    if (vertical) {
        ++row_;
    } else {
        ++column_;
        row_ = 0;
    }
    return true;
}

void ParameterStack::addSeparator()
{
    const bool vertical = orientation_ == Qt::Vertical;
    auto* separator = new QFrame(this);
    const int shadowFlags = flags_ & (PlainSeparators | RaisedSeparators | SunkenSeparators);
    if (shadowFlags) {
        separator->setFrameShape(vertical ? QFrame::HLine : QFrame::VLine);
        separator->setFrameShadow(shadowFlags & PlainSeparators    ? QFrame::Plain
                                  : shadowFlags & RaisedSeparators ? QFrame::Raised
                                                                   : QFrame::Sunken);
    }
    // A separator must span what a row covers across the stacking direction. With the slider above
    // or below, that is two rows or two columns; with it between, a vertical stack needs three
    // columns and a horizontal one a single row.
    const bool deep = flags_ & (DeepSeparators | SliderAbove | SliderBelow);
    if (vertical)
        grid_->addWidget(separator, row_++, column_, 1, deep ? 2 : 3);
    else
        grid_->addWidget(separator, row_, column_++, deep ? 2 : 1, 1);
}

bool ParameterStack::connectRow(const Row& row, QObject* receiver, const char* signal, const char* slot)
{
    // The connections are made by signature text, so a mismatch shows only at run time, as false.
    // Each connect stands before the &&, so a failed first connection does not keep the second
    // from being tried. With no receiver nothing is connected and the result is true.
    bool connected = true;
    if (receiver && signal)
        connected = connect(receiver, signal, row.spinBox, SLOT(setValue(int))) && connected;
    if (receiver && slot)
        connected = connect(row.spinBox, SIGNAL(valueChanged(int)), receiver, slot) && connected;
    return connected;
}

bool ParameterStack::connectParameter(const QString& name, QObject* receiver, const char* signal, const char* slot)
{
    const auto row = rows_.constFind(name);
    return row != rows_.cend() && connectRow(*row, receiver, signal, slot);
}

bool ParameterStack::value(const QString& name, int& value) const
{
    const auto row = rows_.constFind(name);
    if (row == rows_.cend())
        return false;
    value = row->spinBox->value();
    return true;
}

bool ParameterStack::setValue(const QString& name, int value)
{
    const auto row = rows_.constFind(name);
    if (row == rows_.cend())
        return false;
    // The spin box clamps: 150 in a range of 0 to 100 becomes 100. The slider follows through
    // valueChanged.
    row->spinBox->setValue(value);
    return true;
}

// The widgets of a row that the grid holds: an unplaced slider is not part of the row.
QList<QWidget*> ParameterStack::rowWidgets(const Row& row) const
{
    QList<QWidget*> widgets;
    // A spin box hidden by HideSpinBox still has its grid cell, so it is included.
    for (QWidget* widget : {static_cast<QWidget*>(row.label), static_cast<QWidget*>(row.slider),
                            static_cast<QWidget*>(row.spinBox)})
        if (grid_->indexOf(widget) >= 0)
            widgets << widget;
    return widgets;
}

bool ParameterStack::rowItemIndices(const QString& name, QList<int>& indices) const
{
    const auto row = rows_.constFind(name);
    if (row == rows_.cend())
        return false;
    // Cleared only once the row is found, so an unknown name leaves the caller's list as it was.
    indices.clear();
    for (QWidget* widget : rowWidgets(*row))
        indices << grid_->indexOf(widget);
    // Grid indices follow the order of insertion, which differs from the order of rowWidgets when
    // the slider is placed last: a first row with SliderBelow yields 0, 2, 1 before sorting.
    std::sort(indices.begin(), indices.end());
    return true;
}

bool ParameterStack::setParameterEnabled(const QString& name, bool enabled)
{
    const auto row = rows_.constFind(name);
    if (row == rows_.cend())
        return false;
    for (QWidget* widget : rowWidgets(*row))
        widget->setEnabled(enabled);
    return true;
}

bool ParameterStack::setParameterHelp(const QString& name, const QString& toolTip, const QString& whatsThis)
{
    const auto row = rows_.constFind(name);
    if (row == rows_.cend())
        return false;
    for (QWidget* widget : rowWidgets(*row)) {
        widget->setToolTip(toolTip);
        widget->setWhatsThis(whatsThis);
    }
    return true;
}
