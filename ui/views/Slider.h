#ifndef TW_UI_VIEWS_SLIDER_H
#define TW_UI_VIEWS_SLIDER_H

#include <QWidget>

class QBoxLayout;
class QSlider;

// A QSlider framed by two end items: nudge buttons (the navigator's zoom-out and zoom-in
// buttons) or plain pictures. The first end always sits at the slider's low end: left of a
// horizontal slider, below a vertical one.
//
// A nudge button moves the slider by one single step, repeatedly while held, unless the
// owner listens to requestNudgeUp / requestNudgeDown and moves it by a rule of its own.
class Slider : public QWidget {
    Q_OBJECT
public:
    Slider(Qt::Orientation orientation, QWidget* parent = nullptr);

    // The inner slider: the owner sets its range and follows its valueChanged(int).
    QSlider* slider() const { return slider_; }
    Qt::Orientation orientation() const { return orientation_; }

    // Puts the two pictures at the ends, as auto-repeating buttons that nudge down (first)
    // and up (second) when `buttons` is set, else as labels; replaces earlier ends.
    void setEnds(const QPixmap& first, const QPixmap& second, bool buttons);
    // Tool tips of the inner slider and of the two ends; call after setEnds.
    void setToolTips(const QString& sliderTip, const QString& firstTip, const QString& secondTip);

signals:
    void requestNudgeUp();
    void requestNudgeDown();

public slots:
    void nudgeUp();
    void nudgeDown();

private:
    QWidget* makeEnd(const QPixmap& picture, bool button, void (Slider::*nudge)());

    Qt::Orientation orientation_;
    QSlider* slider_;
    QBoxLayout* layout_;
    QWidget* firstEnd_ = nullptr;
    QWidget* secondEnd_ = nullptr;
};

#endif
