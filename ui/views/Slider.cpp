/*
 * Puts a slider between two optional ends, either plain pictures or buttons that nudge the value.
 * A nudge is handed to whoever is connected to requestNudgeUp or requestNudgeDown; only when
 * nobody is does the slider move by its own single step. setToolTips reaches only ends that exist,
 * so it has to follow setEnds.
 */
#include "ui/views/Slider.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMetaMethod>
#include <QSlider>
#include <QToolButton>

// A vertical layout runs bottom to top, which puts the first end, the one that nudges down, at the
// bottom.
Slider::Slider(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
    , orientation_(orientation)
    , slider_(new QSlider(orientation, this))
    , layout_(new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::BottomToTop,
                             this))
{
    layout_->setObjectName(QStringLiteral("Slider::layout_"));
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->addWidget(slider_, 1);
}

QWidget* Slider::makeEnd(const QPixmap& picture, bool button, void (Slider::*nudge)())
{
    if (!button) {
        auto* label = new QLabel(this);
        label->setPixmap(picture);
        return label;
    }
    auto* nudgeButton = new QToolButton(this);
    nudgeButton->setIcon(QIcon(picture));
    nudgeButton->setAutoRaise(true);
    // Holding the button down keeps emitting clicked, and so repeats the nudge.
    nudgeButton->setAutoRepeat(true);
    connect(nudgeButton, &QToolButton::clicked, this, nudge);
    return nudgeButton;
}

void Slider::setEnds(const QPixmap& first, const QPixmap& second, bool buttons)
{
    // Deleting the old ends also takes them out of the layout, leaving the slider alone at index
    // 0. The first end then pushes it to 1, and the second goes in at 2.
    delete firstEnd_;
    delete secondEnd_;
    firstEnd_ = makeEnd(first, buttons, &Slider::nudgeDown);
    secondEnd_ = makeEnd(second, buttons, &Slider::nudgeUp);
    layout_->insertWidget(0, firstEnd_);
    layout_->insertWidget(2, secondEnd_);
}

void Slider::setToolTips(const QString& sliderTip, const QString& firstTip, const QString& secondTip)
{
    slider_->setToolTip(sliderTip);
    if (firstEnd_)
        firstEnd_->setToolTip(firstTip);
    if (secondEnd_)
        secondEnd_->setToolTip(secondTip);
}

void Slider::nudgeUp()
{
    if (isSignalConnected(QMetaMethod::fromSignal(&Slider::requestNudgeUp)))
        emit requestNudgeUp();
    else
        slider_->setValue(slider_->value() + slider_->singleStep());
}

void Slider::nudgeDown()
{
    if (isSignalConnected(QMetaMethod::fromSignal(&Slider::requestNudgeDown)))
        emit requestNudgeDown();
    else
        slider_->setValue(slider_->value() - slider_->singleStep());
}
