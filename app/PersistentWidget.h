#ifndef TW_APP_PERSISTENTWIDGET_H
#define TW_APP_PERSISTENTWIDGET_H

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QString>

// The settings key of a persistent control: group + "/" + name with every space and
// hyphen removed from the whole text, group included ("Tool Options", "Edge-Width" ->
// "ToolOptions/EdgeWidth"). Names differing only in spaces or hyphens share a key.
QString persistentWidgetKey(const QString& group, const QString& name);

// A control that remembers its value from one run to the next. At construction it takes
// the value stored under its key in the user settings, or `defaultValue` when none is
// stored; at destruction it stores its value there, but only while `persist` is set.
// Nothing is written in between. The object name is the key.
//
// How a loaded value is applied:
//   QSlider, QSpinBox (int): the range becomes that one value and the control takes it,
//     so the owner's later setRange keeps it when it lies inside and clamps it otherwise;
//   QComboBox (QString): the text becomes item 0, current; the owner adds its own items;
//   QRadioButton, QCheckBox (bool): the checked state.
// A stored value that does not convert gives 0, the empty text or false.
template <class W, class T>
class PersistentWidget : public W {
public:
    PersistentWidget(QWidget* parent, const QString& group, const QString& name, const T& defaultValue,
                     bool persistAtDestruction);
    ~PersistentWidget() override;

    const QString& name() const { return name_; }
    const QString& key() const { return key_; }

    // Read at destruction: whether the value is written then. The owner may change it
    // at any time, typically from the PersistOptions preference.
    bool persist;

private:
    QString name_;
    QString key_;
};

extern template class PersistentWidget<QSlider, int>;
extern template class PersistentWidget<QSpinBox, int>;
extern template class PersistentWidget<QComboBox, QString>;
extern template class PersistentWidget<QRadioButton, bool>;
extern template class PersistentWidget<QCheckBox, bool>;

#endif
