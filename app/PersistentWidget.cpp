/*
 * Carries a control's value from one run to the next through the user settings. The constructor
 * builds the key, reads the stored value or the default, and hands it to the control; the
 * destructor writes the current value back. The value type selects the read overload, and the
 * control's base class selects apply and storedValue.
 */
#include "app/PersistentWidget.h"

#include "model/SettingsValue.h"

#include <QRegularExpression>
#include <QSettings>

namespace {

// Reading a stored value as the control's type; each gives the type's zero value for a
// value that does not convert.
void read(const QVariant& stored, int& value)
{
    value = stored.toInt();
}

void read(const QVariant& stored, QString& value)
{
    value = stored.toString();
}

void read(const QVariant& stored, bool& value)
{
    value = boolFromSetting(stored);
}

// Applying a loaded value to the control.
template <class Ranged>
void applyRanged(Ranged& control, int value)
{
    // A new slider or spin box spans 0 to 99 and would cut a stored 250 to 99. With the range at
    // 250 to 250 the value survives until the owner sets the real one.
    control.setRange(value, value);
    control.setValue(value);
}

void apply(QAbstractSlider& control, int value)
{
    applyRanged(control, value);
}

void apply(QSpinBox& control, int value)
{
    applyRanged(control, value);
}

void apply(QComboBox& control, const QString& value)
{
    control.insertItem(0, value);
    control.setCurrentIndex(control.findText(value));
}

void apply(QAbstractButton& control, bool value)
{
    control.setChecked(value);
}

// The control's value as it is stored.
QVariant storedValue(const QAbstractSlider& control)
{
    return control.value();
}

QVariant storedValue(const QSpinBox& control)
{
    return control.value();
}

QVariant storedValue(const QComboBox& control)
{
    return control.currentText();
}

QVariant storedValue(const QAbstractButton& control)
{
    return control.isChecked();
}

} // namespace

QString persistentWidgetKey(const QString& group, const QString& name)
{
    static const QRegularExpression spacesAndHyphens(QStringLiteral("[ -]"));
    return QString(group + QLatin1Char('/') + name).remove(spacesAndHyphens);
}

template <class W, class T>
PersistentWidget<W, T>::PersistentWidget(QWidget* parent, const QString& group, const QString& name,
                                         const T& defaultValue, bool persistAtDestruction)
    : W(parent), persist(persistAtDestruction), name_(name), key_(persistentWidgetKey(group, name))
{
    T value;
    // QSettings() uses the organisation and application names set on QCoreApplication, so they
    // must be set before a control is built.
    read(QSettings().value(key_, QVariant::fromValue(defaultValue)), value);
    apply(*this, value);
    this->setObjectName(key_);
}

template <class W, class T>
PersistentWidget<W, T>::~PersistentWidget()
{
    // The base control is still whole in this body, so its value can be read.
    if (persist)
        QSettings().setValue(key_, storedValue(*this));
}

// The template bodies are in this source file, so another control type needs an instantiation here
// and its extern line in the header.
template class PersistentWidget<QSlider, int>;
template class PersistentWidget<QSpinBox, int>;
template class PersistentWidget<QComboBox, QString>;
template class PersistentWidget<QRadioButton, bool>;
template class PersistentWidget<QCheckBox, bool>;
