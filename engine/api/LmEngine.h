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

/* One status byte per pixel. A valid status holds exactly one class bit (low nibble). */
enum LmPixelStatus {
    LmUnassigned = 0x01,
    LmKeep = 0x02,
    LmDelete = 0x04,
    LmBlend = 0x08,
    LmForcedEdge = 0x10,
    LmProtected = 0x20,
    LmWorkMarkA = 0x40,
    LmWorkMarkB = 0x80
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

/* An image placed at an origin in image coordinates (masks, status blocks). */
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
 * worker thread. */
typedef int (*LmProgressCallback)(int percent, void* userData);

LmEngine* LmInit(void);
int LmFinish(LmEngine* engine);

/* Makes a status image from the alpha of the caller's pixels: Unassigned where the alpha
 * is full, 0x00 elsewhere, Unassigned everywhere for formats other than 1 to 3. The
 * engine owns it until LmFinish. */
LmImage* LmNewStatusImage(LmEngine* engine, int32_t width, int32_t height, int32_t stride,
                          int32_t format, const void* data);
int LmDeleteStatusImage(LmImage* image);

#ifdef __cplusplus
}
#endif

#endif
