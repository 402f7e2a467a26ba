#ifndef TW_UI_COLOURWORKSPACE_COLOURDISPLAY_H
#define TW_UI_COLOURWORKSPACE_COLOURDISPLAY_H

#include "ui/colourworkspace/ColourCells.h"
#include "ui/colourworkspace/ColourMapModel.h"

#include "model/ColourChannel.h"
#include "model/GmStatusArray.h"

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QPoint>

#include <vector>

class GmModel;
class QMenu;

// The interactive square of the Colour Workspace: the working image's colours as a histogram
// over the horizontal channel (mode 0) or as a colour map over both channels (mode 1), with
// the user's colour selection drawn over it in the highlight colour.
//
// The selection is held over full 8-bit channel values but always made of whole quantised
// cells. A drag builds a pending selection on top of the committed one; the effective
// selection (committed plus pending, or minus it while the operation subtracts) is what is
// drawn and what highlightChanged sends to the status array, whose workers mark the matching
// pixels of the image. Only a changed (or forced) selection is sent, since each send restarts
// a pass over the whole image.
//
// Modifiers: a drag replaces the selection without Shift or Alt, removes from it with Alt
// alone and adds to it otherwise. A pick (colourPicked) compares the whole modifier state:
// Shift alone adds, Alt alone removes, anything else (Shift+Ctrl included) replaces.
//
// GUI thread only.
class ColourDisplay : public QFrame {
    Q_OBJECT
public:
    enum Mode { Histogram = 0, ColourMap = 1 };
    enum Edge { TopEdge = 0, RightEdge = 1, BottomEdge = 2, LeftEdge = 3 };
    enum Background { Gray = 0, Yellow = 1, Blue = 2 };

    explicit ColourDisplay(QWidget* parent = nullptr);

    // The document whose working image, statuses and active patch the display counts; until
    // it is set the display counts nothing.
    void setDocument(GmModel& document);

    // The caller clears the selection and repaints after a change.
    void setMode(int mode) { mode_ = mode; }
    int mode() const { return mode_; }
    // Stores new channels in the model (a rebuild is marked when they differ).
    void setChannels(int horizontal, int vertical);
    Vn::colour::channel horizontalChannel() const { return model_.hChannel; }
    Vn::colour::channel verticalChannel() const { return model_.vChannel; }
    // Keeps `bits` (4..8) bits per channel: the committed selection is re-quantised to the
    // new cells (each new cell takes the state of its first value), sent when that changed
    // it, and the bins are rebuilt at the next paint.
    void setColourBits(int bits);
    int colourBits() const { return model_.bits; }
    // The statuses whose pixels are counted and highlighted.
    void setViewedStatuses(LmStatusSet mask);
    LmStatusSet viewedStatuses() const { return viewedStatuses_; }
    // With `now`, rebuilds the bins from the open document at once; else marks a rebuild for
    // the next paint.
    void rebuildColourMap(bool now);
    // The bins are rebuilt at the next paint (new working image, statuses or patch).
    void markDirty() { dirty_ = true; }
    // The next emitHighlight sends even an unchanged selection.
    void markSelectionChanged() { forceEmission_ = true; }
    // Sends the effective selection of the current mode when it changed or a send is forced.
    void emitHighlight();
    // Whether the last selection sent holds at least one value.
    bool hasHighlight() const { return !noHighlight_; }
    // The next drag enters from `edge` (Edge): the panel's mouse filter saw a press beside the
    // display and forwards the moves that follow.
    void beginEdgeDrag(int edge);

    // The selection as it is shown and sent.
    std::vector<bool> effectiveBins() const;
    MapSelection effectiveMap() const;
    bool isSelecting() const { return selecting_; }
    int background() const { return background_; }
    const ColourMapModel& colourMap() const { return model_; }
    ColourMapModel& colourMap() { return model_; }
    // The pixmap's own size, one pixel per 8-bit value; the display may shrink to a quarter.
    QSize sizeHint() const override { return {256, 256}; }
    QSize minimumSizeHint() const override { return {64, 64}; }
    // The pop-up background menu; choosing an entry changes the background.
    QMenu* createBackgroundMenu(QWidget* parent);

public slots:
    // A colour picked in the image with the Color Sampler selects, adds or removes its cell.
    void colourPicked(const QColor& colour, Qt::KeyboardModifiers modifiers);
    // Clears the whole selection of both modes and sends the empty one.
    void unHighlight();
    void statusArrayChanged();
    void highlightColourChanged(QColor colour);

signals:
    // First thing on every left press in the display.
    void clickInColourDisplay();
    // Histogram mode: entry v marks value v of the horizontal channel.
    void highlightChanged(const std::vector<bool>& selection, Vn::colour::channel channel, LmStatusSet statusMask);
    // Colour-map mode: a 256 x 256 Format_Mono image, index 1 at (h, v) for a selected pair.
    void highlightChanged(QImage selection, Vn::colour::channel horizontal, Vn::colour::channel vertical,
                          LmStatusSet statusMask);
    // The selection was cleared.
    void unHighlit();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool subtracting() const { return operationModifiers_ == Qt::AltModifier; }
    // A drag's operation from Shift and Alt: none replaces (clearing and sending the empty
    // selection), Alt alone subtracts, the rest adds.
    void beginOperation(Qt::KeyboardModifiers modifiers);
    void clearAndSendEmpty();
    void clearSelections();
    void press(QMouseEvent* event);
    QPoint clamped(const QPointF& point) const;
    uint8_t horizontalValue(int x) const { return valueAt(x, width()); }
    uint8_t verticalValue(int y) const { return valueAt(height() - y, height()); }
    void updatePendingFromDrag();
    void commit();
    QColor highlightPreference() const;
    QColor backgroundColour() const;
    void paintSelection(QPainter& painter);

    ColourMapModel model_;
    GmModel* document_ = nullptr;
    int mode_ = Histogram;
    bool dragBeganInside_ = false;
    bool selecting_ = false;
    QPoint dragStart_;
    QPoint dragCurrent_;
    int entryEdge_ = TopEdge;
    Qt::KeyboardModifiers operationModifiers_;
    std::vector<bool> pendingBins_ = std::vector<bool>(256, false);
    MapSelection pendingMap_;
    std::vector<bool> selectedBins_ = std::vector<bool>(256, false);
    MapSelection selectedMap_;
    std::vector<bool> lastEmittedBins_ = std::vector<bool>(256, false);
    MapSelection lastEmittedMap_;
    LmStatusSet viewedStatuses_ = LmStatusUnassigned | LmStatusKeep | LmStatusDelete | LmStatusBlend;
    bool dirty_ = false;
    bool highlightColourPending_ = true;
    bool noHighlight_ = true;
    bool forceEmission_ = false;
    int background_ = Gray;
};

#endif
