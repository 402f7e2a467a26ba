/*
 * Lays out a title label and a close button on a coloured band and starts out hidden.
 */
#include "ui/common/TitleWidget.h"

#include "ui/common/TitleButton.h"

#include <QHBoxLayout>
#include <QLabel>

TitleWidget::TitleWidget(const QString& text, QWidget* parent)
    : QWidget(parent)
    , label_(new QLabel(text, this))
    , closeButton_(new TitleButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    label_->setAlignment(Qt::AlignCenter);
    // Stretch 1 gives the label all the spare width, while the button keeps its own size.
    layout->addWidget(label_, 1);
    layout->addWidget(closeButton_, 0, Qt::AlignVCenter);

    // Without this a plain child widget does not paint its palette's Window colour, and the band
    // would not show.
    setAutoFillBackground(true);
    QPalette band = palette();
    band.setColor(QPalette::Window, QColor(118, 180, 255));
    setPalette(band);
    QPalette labelPalette = label_->palette();
    labelPalette.setColor(QPalette::WindowText, palette().color(QPalette::HighlightedText));
    label_->setPalette(labelPalette);
    // An explicit hide also keeps the bar hidden when its parent is shown, so it needs its own
    // show call.
    hide();
}
