#ifndef TW_MODEL_GMSTATUSARRAY_H
#define TW_MODEL_GMSTATUSARRAY_H

#include "engine/api/LmEngine.h"
#include "model/ColourChannel.h"
#include "model/HighlightThread.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRgb>

#include <cstdint>
#include <vector>

class GmModel;
class GmRegion;

// A set of pixel statuses: the OR of LmPixelStatus bits.
using LmStatusSet = uint8_t;

// The GUI side of the engine's status image, one LmPixelStatus byte per working-image
// pixel. It wraps the engine's buffer, without copying, as an 8-bit indexed image coloured
// by a table indexed by the status byte; keeps a snapshot copy of it (the overlay) that the
// canvas paints; records which mask classes are present; holds a project's statuses until
// the status image exists; and owns the two colour-workspace highlight workers with the
// one-bit highlight image they fill.
//
// GUI thread only, except the workers' passes. The engine's buffer is read here only while
// no command executes (the refresh after a command's completion); a pass reads the overlay,
// which is replaced but never written in place, and writes its own copy of the highlight
// image, published when the pass has ended.
class GmStatusArray : public QObject {
    Q_OBJECT
public:
    explicit GmStatusArray(GmModel* model);
    // Stops and waits for both workers.
    ~GmStatusArray() override;

    // `colour` with its saturation scaled by sqrt(x) and alpha x, where x = a + m (1 - a)
    // and m is the document's mask opacity: with a = 0 the alpha is the mask opacity.
    static QRgb colourWithOpacity(const QColor& colour, qreal a);

    // Wraps the engine status image (or, with null, lets it go: the workers are stopped, and
    // the status and highlight images become null while the overlay keeps its last copy).
    void setStatusImage(LmImage* handle);
    // Statuses from a project: submitted to the engine now when the status image exists,
    // else as soon as it does, and the undo history cleared after them, so that they are
    // where the history starts.
    void restoreStatuses(const QImage& statuses);
    // ORs the status bytes from the top left until all four classes have been seen (the
    // value keeps every bit seen up to there), announces a change, takes a new overlay and
    // announces it.
    void updatePresentStatuses();
    // Marks with 0x40 the pixels of a patch whose last cut-out preview is still current.
    void markValidPreview(GmRegion* region);
    // The status byte at a working-image pixel; negative outside the image or without one.
    int statusAt(const QPoint& point) const;

    LmImage* statusImageHandle() const { return statusImageHandle_; }
    QImage& statusImage() { return statusImage_; }
    QImage& overlay() { return overlay_; }
    QImage& highlightImage() { return highlightImage_; }
    const QImage& pendingStatuses() const { return pendingStatuses_; }
    LmStatusSet presentStatuses() const { return presentStatuses_; }
    QColor highlightColour() const { return highlightColour_; }
    const Set1DThread& set1D() const { return set1D_; }
    const Set2DThread& set2D() const { return set2D_; }

signals:
    void statusChanged();
    void statusesPresentChanged(LmStatusSet present);

public slots:
    // The document's mask opacity changed: recolour.
    void opacityChanged();
    // Stores the highlight colour and recolours the highlight; the status colours stay.
    void highlightColourChanged(QColor colour);
    // Stops both workers and starts one pass over the working image, or the active patch.
    void highlightChanged(const std::vector<bool>& selection, Vn::colour::channel channel,
                          LmStatusSet statusMask);
    void highlightChanged(QImage selection, Vn::colour::channel firstChannel,
                          Vn::colour::channel secondChannel, LmStatusSet statusMask);
    // Stops both workers and clears the highlight (no repaint).
    void unHighlight();
    // Waits, without stopping it, for a running pass to complete and shows its output, so
    // that the highlight image holds a whole pass when it is read.
    void finishHighlight();
    // Rebuilds the colour table from the preference colours and the mask opacity and
    // repaints the whole image.
    void setColours();
    // A pass ended (complete or aborted): its output is shown and the area repainted.
    void threadFinished();

private:
    QList<QRgb> colourTable() const;
    void wrapStatusBuffer();
    void recolourImages();
    void stopWorkers();
    void publishPassOutputs();
    void dropPassOutputs();
    bool prepareHighlight(HighlightThread& worker, LmStatusSet statusMask);
    void submitPendingStatuses();

    GmModel* model_;
    LmImage* statusImageHandle_ = nullptr;
    QImage statusImage_;
    QImage overlay_;
    QImage pendingStatuses_;
    LmStatusSet presentStatuses_ = 0;
    QImage highlightImage_;
    QColor highlightColour_;
    Set1DThread set1D_;
    Set2DThread set2D_;
};

#endif
