#ifndef TW_UI_COMMON_GMSUBWINDOWLAYOUT_H
#define TW_UI_COMMON_GMSUBWINDOWLAYOUT_H

#include <QVBoxLayout>

// A panel's own vertical layout. Panels that keep their width (the option panels) record
// the width the user gave them here, so that their size hint never asks for less and the
// dock column does not shrink them when their contents change.
class GmSubWindowLayout : public QVBoxLayout {
public:
    using QVBoxLayout::QVBoxLayout;

    // -1: no kept width.
    int keptWidth() const { return keptWidth_; }
    void setKeptWidth(int width);

    QSize sizeHint() const override;

private:
    int keptWidth_ = -1;
};

#endif
