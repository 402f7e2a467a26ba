#ifndef TW_MODEL_HIGHLIGHTTHREAD_H
#define TW_MODEL_HIGHLIGHTTHREAD_H

#include "model/ColourChannel.h"

#include <QImage>
#include <QRect>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <vector>

// A colour-workspace highlight pass on its own thread: over `area` of the working image,
// skipping pixels outside a non-null `patchMask`, it writes 1 into `target` where the pixel is
// highlighted and 0 where it is not; pixels it does not visit keep their values. The status
// array (GmStatusArray) fills the fields, starts the thread, and stops it by setting
// `abortRequested` and waiting before it touches any field again.
//
// Two fields differ from a plain view of the status array's images, so that a pass races with
// nothing: `statusImage` is the status array's painting snapshot (never the engine's live
// buffer, which a command may be writing), and `target` is the pass's own copy of the
// highlight image, which the status array publishes when the pass has ended (the canvas never
// paints a buffer a pass is writing). QImage's shared data keeps both alive for the pass.
class HighlightThread : public QThread {
    Q_OBJECT
public:
    // Thrown inside a pass when `abortRequested` is seen; `run` catches it.
    struct AbortException {};

    HighlightThread() = default;
    ~HighlightThread() override;

    // Stops a running pass and waits for its end (no time limit).
    void stop();

    uint8_t statusMask = 0;              // pixels take part only where the status has one of these bits
    QImage target;                       // Format_Mono, the size of the status image
    const QImage* workingImage = nullptr; // the source's working image (the colours)
    QImage statusImage;                  // Format_Indexed8 statuses, the size of `target`
    QImage patchMask;                    // Indexed8 positioned by its offset, or null for none
    QRect area{0, 0, -1, -1};            // workspace pixels to visit
    std::atomic<bool> abortRequested = false;
    // Set by the pass as its last step: `target` is complete (the status array publishes it
    // only then, since QThread announces finished() before the thread has stopped running).
    std::atomic<bool> passEnded = true;
    // The pass wrote `target` and the status array has not published it yet (GUI thread only).
    bool outputPending = false;

protected:
    // Visits the pixels of `area` inside the mask, row by row, each row from the left, testing
    // the abort flag at every pixel; writes 0 where the status has no bit of `statusMask`, else
    // `highlighted` of the pixel's colour. Returns at once for an empty area.
    template <typename Highlighted>
    void pass(Highlighted highlighted);
};

// A one-channel (histogram) selection: entry v of `selection` marks value v of `channel`.
class Set1DThread : public HighlightThread {
    Q_OBJECT
public:
    std::vector<bool> selection = std::vector<bool>(256, false);
    Vn::colour::channel channel = Vn::colour::hue;

protected:
    void run() override;
};

// A two-channel (colour map) selection: pixel (a, b) of the 256 x 256 `selection` marks the
// pair (first-channel value a, second-channel value b).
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
