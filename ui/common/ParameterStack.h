#ifndef TW_UI_COMMON_PARAMETERSTACK_H
#define TW_UI_COMMON_PARAMETERSTACK_H

#include "app/PersistentWidget.h"

#include <QMap>
#include <QWidget>

class QGridLayout;
class QLabel;
class QSlider;

// Named integer option rows for the tool option pages: each row is a label, a spin box
// and a slider that edit one value, laid out across one grid row (horizontal) or stacked
// (vertical), with separators between rows. The owner addresses a row by its name.
//
// The spin box is a persistent control under the key `group` + "/" + name (spaces and
// hyphens removed): its stored value, or the row default, is always read when the row is
// made, and written back when the stack goes only for rows added with persist set.
class ParameterStack : public QWidget {
    Q_OBJECT
public:
    // Layout flags; the tool pages use SliderBetween | SunkenSeparators, the Clean tool
    // with HideSpinBox.
    enum Flag {
        HideSpinBox = 0x001,      // the slider alone shows the value
        DeepSeparators = 0x002,   // separators two cells deep, without placing a slider
        SliderAbove = 0x004,      // the slider above label and spin box, over two columns
        SliderBetween = 0x008,    // the slider between label and spin box
        SliderBelow = 0x010,      // the slider below label and spin box, over two columns
        NoSeparators = 0x020,
        PlainSeparators = 0x040,  // separator shadows; the first one set applies, none
        RaisedSeparators = 0x080, // gives an empty frame that only takes its cell
        SunkenSeparators = 0x100,
    };

    ParameterStack(Qt::Orientation orientation, int flags, QWidget* parent = nullptr);

    // Adds a row over [minimum, maximum]; false, adding nothing, when `name` has a row.
    // `ownerSignal` (a signal with an int, as from SIGNAL()) is connected to the row's
    // setValue(int) when owner and signal are given, and the row's valueChanged(int) to
    // `ownerSlot` (as from SLOT()) when owner and slot are given.
    bool addParameter(const QString& name, const QString& label, int minimum, int maximum, int defaultValue,
                      const QString& suffix, QObject* owner, const char* ownerSignal, const char* ownerSlot,
                      bool persist);
    // Connects `receiver`'s signal to the row's setValue(int) and the row's
    // valueChanged(int) to `receiver`'s slot, each when given. False when there is no such
    // row or a connection failed.
    bool connectParameter(const QString& name, QObject* receiver, const char* signal, const char* slot);

    // The row's value; false, leaving `value`, when there is no such row.
    bool value(const QString& name, int& value) const;
    // Sets the row, held to its range; the owner hears of a change through valueChanged.
    bool setValue(const QString& name, int value);
    bool setParameterEnabled(const QString& name, bool enabled);
    // Sets the tool tip and the what's-this text of every widget of the row.
    bool setParameterHelp(const QString& name, const QString& toolTip, const QString& whatsThis);
    // The layout item indices of the row's widgets in the grid, ascending.
    bool rowItemIndices(const QString& name, QList<int>& indices) const;

    // The settings group of the rows; assigned by the owner before rows are added.
    QString group;

private:
    using SpinBox = PersistentWidget<QSpinBox, int>;
    struct Row {
        QLabel* label;
        QSlider* slider;
        SpinBox* spinBox;
    };

    void addSeparator();
    bool connectRow(const Row& row, QObject* receiver, const char* signal, const char* slot);
    QList<QWidget*> rowWidgets(const Row& row) const;

    Qt::Orientation orientation_;
    int flags_;
    QGridLayout* grid_;
    int row_ = 0;
    int column_ = 0;
    QMap<QString, Row> rows_;
};

#endif
