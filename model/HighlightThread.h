#ifndef TW_MODEL_HIGHLIGHTTHREAD_H
#define TW_MODEL_HIGHLIGHTTHREAD_H

#include "model/ColourChannel.h"

#include <QImage>
#include <QRect>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <vector>

// The walk of a highlight pass: the pixels of an inclusive rectangle, row by row from the top
// and each row from the left, skipping those outside an optional patch mask (an Indexed8
// image placed at its offset, index 0 outside the patch). It ends at (left, bottom + 1).
class MaskedRectIterator {
public:
    // At the first pixel to visit, or at the end when there is none.
    MaskedRectIterator(const QRect& rect, const QImage* patchMask);

    // Moves to the next pixel to visit.
    void advance();
    bool atEnd() const { return y > bottom; }

    int x;
    int y;

private:
    bool insideMask() const;

    int left, top, right, bottom;
    const QImage* mask;
};

// A colour-workspace highlight pass on its own thread: over `rect` of the working image,
// skipping pixels outside a non-null `mask`, it writes 1 into `output` where the pixel's
// status has a bit of `statusMask` and its colour is selected, and 0 elsewhere in its walk;
// pixels it does not visit keep their values. The status array (GmStatusArray) fills the
// fields, starts the thread, and stops it by setting `abort` and waiting before it touches any
// field again.
//
// Two fields differ from a plain view of the status array's images, so that a pass races with
// nothing: `statusImage` is the status array's painting snapshot (never the engine's live
// buffer, which a command may be writing), and `output` is the pass's own copy of the
// highlight image, which the status array publishes when the pass has ended (the canvas never
// paints a buffer a pass is writing). QImage's shared data keeps both alive for the pass.
class HighlightThread : public QThread {
    Q_OBJECT
public:
    // Thrown inside a pass when `abort` is seen; `run` catches it.
    struct AbortException {};

    HighlightThread() = default;
    ~HighlightThread() override;

    // Stops a running pass and waits for its end (no time limit).
    void stop();

    uint8_t statusMask = 0;             // pixels take part only where the status has one of these bits
    QImage output;                      // Format_Mono, the size of the status image
    const QImage* colourImage = nullptr; // the source's working image (32-bit colours)
    QImage statusImage;                 // Format_Indexed8 statuses, the size of `output`
    QImage mask;                        // Indexed8 positioned by its offset, or null for none
    QRect rect;                         // workspace pixels to visit (null: none)
    std::atomic<bool> abort = false;
    // Set by the pass as its last step: `output` is complete (the status array publishes it
    // only then, since QThread announces finished() before the thread has stopped running).
    std::atomic<bool> passEnded = true;
    // The pass wrote `output` and the status array has not published it yet (GUI thread only).
    bool outputPending = false;

protected:
    // Walks `rect` inside the mask, testing the abort flag at every pixel, and writes 0 where
    // the status has no bit of `statusMask`, else `selected` of the pixel's colour. Writes
    // nothing for an empty rectangle or when `supported` is false; always releases the mask
    // copy and marks the pass ended.
    template <typename Selected>
    void pass(bool supported, Selected selected);
};

// A one-channel (histogram) selection: entry v of `bits` marks value v of `channel`.
class Set1DThread : public HighlightThread {
    Q_OBJECT
public:
    std::vector<bool> bits = std::vector<bool>(256, false);
    Vn::colour::channel channel = Vn::colour::hue;

protected:
    void run() override;
};

// A two-channel (colour map) selection: pixel (a, b) of the 256 x 256 Format_Mono `selection`
// has index 1 when the pair (first-channel value a, second-channel value b) is selected.
class Set2DThread : public HighlightThread {
    Q_OBJECT
public:
    Set2DThread();

    QImage selection;
    Vn::colour::channel firstChannel = Vn::colour::hue;
    Vn::colour::channel secondChannel = Vn::colour::lightness;

protected:
    void run() override;
};

#endif
