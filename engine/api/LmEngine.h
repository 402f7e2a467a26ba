/* The masking engine's public interface: plain functions over opaque handles.
 *
 * Constructors answer with a handle or null; every other entry point answers with an
 * LmResult code. No exception ever leaves an entry point. All entry points that take
 * handles of one engine must be called from one thread at a time.
 *
 * Public records use x = column and y = row.
 */
#ifndef TW_ENGINE_API_LMENGINE_H
#define TW_ENGINE_API_LMENGINE_H

#include <stdint.h>

/* One status byte per pixel: enum LmPixelStatus, LmStatusUnassigned .. LmStatusWorkMarkB. */
#include "engine/base/LmStatusBits.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes of the entry points that do not construct a handle. */
enum LmResult {
    LmOk = 0,               /* success */
    LmNothingDone = 1,      /* nothing to do; nothing was changed */
    LmCancelled = 2,        /* cancelled through the progress callback and rolled back */
    LmOutOfMemory = 3,      /* out of memory and rolled back */
    LmUnexpected = 4,       /* unexpected exception; the engine was marked broken */
    LmEngineBroken = 5,     /* the engine is broken; nothing done */
    LmBadSession = 6,       /* bad session handle */
    LmBadEngine = 7,        /* bad engine handle, or the engine of a session is bad */
    LmUndoOutOfMemory = 8,  /* out of memory during Undo or Redo; the engine was marked broken */
    LmBadImage = 9,         /* bad image handle */
    LmNeedsAnalysis = 10    /* the operation needs an analysis the session does not have */
};

/* Pixel format codes of engine images. */
enum LmPixelFormat {
    LmFormatStatus = 0,   /* one status or mask byte */
    LmFormatRgba8 = 1,    /* four 8-bit channels, alpha full at 0xff */
    LmFormatRgba16 = 2,   /* four 16-bit channels, full scale 0xffff */
    LmFormatRgba16Half = 3 /* four 16-bit channels, full scale 0x8000 */
};

typedef struct LmImage {
    int32_t width;
    int32_t height;
    int32_t stride; /* bytes from one row to the next */
    int32_t format; /* LmPixelFormat */
    void* data;
} LmImage;

/* An image placed at an origin in image coordinates (masks, status blocks). Every entry point
 * that takes one refuses it (LmNothingDone; a sub-session constructor answers null) when
 * x + width - 1 or y + height - 1 lies beyond the 32-bit range, or when it has bytes over a
 * non-empty rectangle and its row step `stride` is shorter than its width. */
typedef struct LmPlacedImage {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t format;
    void* data;
} LmPlacedImage;

typedef struct LmAnalysisParams {
    float tolerance;
    uint32_t edgeWidth;
    uint8_t edgeContrast;
    uint8_t textureFilter;
} LmAnalysisParams;

typedef struct LmOutline {
    float* points; /* 2 x count floats: x (column) then y (row), image coordinates */
    int32_t count;
    int32_t reserved;
} LmOutline;

/* One published engine variable. The texts belong to the session's variable table: the
 * name lives as long as the session, the value text until the next publication. */
typedef struct LmVariable {
    float normalised; /* the value as a fraction 0..1 of its range */
    const char* name;
    const char* text; /* the value; ends in "*" while it differs from the last commit */
} LmVariable;

typedef struct LmSession {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t changedX;
    int32_t changedY;
    int32_t changedWidth;
    int32_t changedHeight;
    LmAnalysisParams params;
    LmVariable* variables;
    int32_t variableCount;
    int32_t analysed;
    LmOutline* outlines;
    int32_t outlineCount;
} LmSession;

typedef struct LmInEngine LmEngine;

/* Called with a percentage (0..100 for fractions 0..1, low 8 bits) and the caller's
 * user data; answering 2 asks a cancellable operation to stop. May be called on a
 * worker thread, never on two at once. A cancellable operation calls it about ten times a
 * second while it runs, also when its percentage has not moved, so that an answer of 2
 * stops it within a fraction of a second. */
typedef int (*LmProgressCallback)(int percent, void* userData);

LmEngine* LmInit(void);
int LmFinish(LmEngine* engine);

/* The engine's diagnostic lines: the bounds of a sub-session's status array at each of its
 * editing calls, the blending methods Generate mask runs, and the undo groups a Generate mask
 * over part of a session takes back. Without a sink they go to the standard error stream (the
 * undo count to the standard output). A sink receives each line instead, without its line
 * end, on the thread of the entry point that wrote it. Set it once, before the first engine
 * call; a null sink restores the standard streams. Not tied to an engine. */
typedef void (*LmDiagnosticSink)(const char* line, void* userData);
void LmSetDiagnosticSink(LmDiagnosticSink sink, void* userData);

/* Makes a status image from the alpha of the caller's pixels: Unassigned where the alpha
 * is full, 0x00 elsewhere, Unassigned everywhere for formats other than 1 to 3. The
 * engine owns it until LmFinish. */
LmImage* LmNewStatusImage(LmEngine* engine, int32_t width, int32_t height, int32_t stride,
                          int32_t format, const void* data);
int LmDeleteStatusImage(LmImage* image);

/* Sessions. A session views the caller's image (format 1 only) and a sub-session a
 * rectangle of its parent's area, optionally restricted by a mask (the placed image's
 * bytes, non-zero inside); the caller keeps pixels and mask bytes alive and unchanged until
 * the session ends. The constructors answer null when a check fails or the callback
 * cancels; a sub-session's region must be non-empty and lie inside its parent's area.
 * Ending a session also ends the sub-sessions made from it, whose handles become invalid. */
LmSession* LmBeginSession(LmEngine* engine, int32_t width, int32_t height, int32_t stride, int32_t format,
                          void* data, const LmAnalysisParams* params, LmProgressCallback callback,
                          void* userData);
LmSession* LmBeginSubSession(LmSession* parent, const LmPlacedImage* region, int32_t ownAnalysis,
                             const LmAnalysisParams* params, LmProgressCallback callback, void* userData);
int LmEndSession(LmSession* session, LmProgressCallback callback, void* userData);
int LmSetAnalysisParams(LmSession* session, LmAnalysisParams params);

/* Editing. The status image must cover the session's area (else LmBadImage). Select modes:
 * 0 the marked pixels, 1 the connected areas of their analysis labels, 2 every pixel of
 * their labels, 3 their connected same-label areas; modes other than 0 need an analysis
 * (LmNeedsAnalysis). The strength 0 .. 7 chooses the label level. A selection's bytes
 * (one per pixel, null for the whole rectangle) mark the stroke; a Set status source's
 * bytes are the statuses to write, 0 for none. A null selection or source, a source without
 * bytes, or a placed image refused as above gives LmNothingDone. A cancelled or failed call undoes only what it
 * recorded itself and leaves nothing to redo. */
int LmSelect(LmSession* session, LmImage* image, const LmPlacedImage* selection, uint8_t newStatus,
             uint8_t allowedSet, int32_t mode, float strength, LmProgressCallback callback, void* userData);
int LmSetStatus(LmSession* session, LmImage* image, const LmPlacedImage* source, LmProgressCallback callback,
                void* userData);

/* Automatic editing, each as one undo step in the caller's open group.
 * LmAutoFill gives every unassigned pixel of the session, or of `area` (its x, y, width and
 * height only; clipped to the session), the class opposite to `reference` (2 Keep, 4 Delete,
 * 0 for the class of the first Keep or Delete pixel in reading order), after a band of
 * Blend discs `blendWidth` times the local edge width along the reference border when the
 * session has an analysis. LmNothingDone for another reference, for an area on a
 * sub-session or one refused as a placed image, and when no reference is found.
 * LmAutoComplex and LmDespeckleSelection continue the Select just before them: the first
 * lays the Blend band where its selection meets the opposite class (discs `widthFactor`
 * times the local edge width), the second closes the gaps the selection encloses that fit a
 * square of `strength` (0 changes nothing). Both need an analysis (LmNeedsAnalysis). */
int LmAutoFill(LmSession* session, LmImage* image, const LmPlacedImage* area, uint8_t reference, float blendWidth,
               LmProgressCallback callback, void* userData);
int LmAutoComplex(LmSession* session, LmImage* image, float widthFactor, LmProgressCallback callback,
                  void* userData);
int LmDespeckleSelection(LmSession* session, LmImage* image, uint8_t strength, LmProgressCallback callback,
                         void* userData);

/* The undo history: the caller opens a group before each editing call it wants undone as a
 * unit. A null count pointer gives LmNothingDone. */
int LmUndo(LmSession* session, LmProgressCallback callback, void* userData);
int LmRedo(LmSession* session, LmProgressCallback callback, void* userData);
int LmNewUndoGroup(LmSession* session);
int LmClearUndoRedo(LmSession* session);
int LmNumAvailableUndo(LmSession* session, int* count);
int LmNumAvailableRedo(LmSession* session, int* count);

/* Statuses between a sub-session's view of a status image and its parent's, as an undoable
 * Set status in the session they land in (copy-in: the sub-session; merge-back: the
 * parent). A top-level session gives LmBadSession. */
int LmSubSessionCopyIn(LmSession* subSession, LmImage* image);
int LmSubSessionMergeBack(LmSession* subSession, LmImage* image);

/* One patch of the document for Generate mask. `area` is the patch in status-image
 * coordinates, its bytes (one per pixel, non-zero inside, row step `stride` of at least
 * `width`) its mask; null bytes mean the whole rectangle. `method` 3 blends the patch with
 * Membrane ("Complex Edge Blending", `param1` its Edge Smoothness), 1 with the colour
 * palettes ("Complex Hair Blending", `param1` and `param2` the Keep and Delete palette
 * sizes), anything else with the standard blending at `blendRatio`. The override colours
 * travel with the record and change nothing. */
typedef struct LmRegionOptions {
    LmPlacedImage area;
    uint8_t isTarget; /* the patch whose preview the command makes; at most one */
    int32_t fgOverrideCount;
    int32_t bgOverrideCount;
    uint8_t fgOverride[3]; /* blue, green, red */
    uint8_t bgOverride[3];
    float blendRatio;
    uint8_t method;
    float param1;
    float param2;
} LmRegionOptions;

/* One forced edge: `count` vertices as x (column), y (row) pairs in status-image
 * coordinates, and the feather width in status-image pixels. */
typedef struct LmForcedEdge {
    const float* points;
    int32_t count;
    float width;
} LmForcedEdge;

/* Generate mask: the cut-out of the session's statuses, written into the output image over
 * the area (status-image coordinates; null for the whole image) scaled to output
 * resolution; nothing else of the output changes. The source (format 1, 2 or 3) is the
 * full-resolution image being cut out; the output must have its format and size, and the
 * status image must be the output reduced by 1, 2, 4 or 8 (ceil in both directions).
 * The blend ratio is held to 0..1. Answers:
 *   0 the output is written;
 *   1 nothing done: the area misses the session, or the images, strides, placed images or
 *     records do not fit together (nothing is read, reported or written then);
 *   2, 3 cancelled or out of memory: statuses and output are as they were;
 *   4 a blending method gave up (a colour palette came out empty): the statuses are as they
 *     were, the output is not written, and the engine is NOT marked broken; 4 also answers
 *     any unexpected failure, which does mark the engine broken;
 *   5, 6, 7, 9 bad handles (9 also for a status image that does not cover the session);
 *  10 a session with an analysis of its own that has not been analysed.
 * A whole-image run leaves its automatic fill of Unassigned pixels as an undoable group in
 * the session's history; a run over part of the session leaves the statuses unchanged. */
int LmGenerateMask(LmSession* session, const LmPlacedImage* area, int32_t outputWidth, int32_t outputHeight,
                   int32_t outputStride, int32_t outputFormat, void* outputData, int32_t sourceWidth,
                   int32_t sourceHeight, int32_t sourceStride, int32_t sourceFormat, const void* sourceData,
                   LmImage* statusImage, const LmForcedEdge* edges, int32_t edgeCount, float blendWidth,
                   float blendRatio, const LmRegionOptions* regions, int32_t regionCount,
                   LmProgressCallback callback, void* userData);

/* Analyses the session's image (for a sub-session, its patch), recomputing only what the
 * variables changed since the last analysis reach, and publishes the segment outlines in
 * the session record; `analysed` is 1 afterwards. Each borrowing sub-session then takes over
 * the new analysis. A sub-session begun without an analysis of its own gives
 * LmNeedsAnalysis and is left as it was. A cancel or a failed allocation gives LmCancelled
 * or LmOutOfMemory with the variables back at their last committed values, `analysed` 0 and
 * no outlines. */
int LmAnalyseImage(LmSession* session, LmProgressCallback callback, void* userData);

/* Reduces an image of format 1 into the caller's destination by the factor 1, 2, 4 or 8
 * that makes the destination ceil(source / factor) in both directions; every channel of a
 * destination pixel is the median of that channel over a round block of source pixels.
 * Needs no engine and may run on any thread. Row strides are in bytes. Answers 0 when the
 * whole destination is written; 1 with nothing written or reported when a format is not
 * 1, a buffer is missing, a side is not positive, a stride is shorter than its row, or the
 * destination is no such reduction of the source; 4 when the source has fewer rows or
 * columns than the factor, or memory ran out. Reports 100 % at its end (not cancellable). */
int LmScaleImage(int32_t destinationWidth, int32_t destinationHeight, uint32_t destinationBytesPerRow,
                 int32_t destinationFormat, void* destinationPixels, int32_t sourceWidth, int32_t sourceHeight,
                 uint32_t sourceBytesPerRow, int32_t sourceFormat, const void* sourcePixels,
                 LmProgressCallback callback, void* userData);

/* The working-resolution divisor of a new image of the given size: 1 up to 4,000,000
 * pixels, else the least of 2, 4 and 8 for which the pixel count divided by the divisor
 * is at most 4,000,000, and 8 at most. 1 for sides that are not positive. */
int32_t LmResolutionDivisor(int32_t width, int32_t height);

#ifdef __cplusplus
}
#endif

#endif
