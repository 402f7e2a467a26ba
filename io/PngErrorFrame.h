#ifndef TW_IO_PNGERRORFRAME_H
#define TW_IO_PNGERRORFRAME_H

#include <png.h>

// The error handling shared by the libpng readers and writers.
//
// libpng reports an error by a longjmp out of the library. Every call into libpng that can
// fail runs as a step inside twRunPngStep: its frame holds the setjmp and no C++ object,
// and a step and the device callbacks hold only plain values, so the jump skips no
// destructor. The failed step answers false and the message stays in the error state.

struct TwPngErrorState {
    char message[256] = {};
};

// The error and warning functions to pass to png_create_read_struct and
// png_create_write_struct with a TwPngErrorState as the error pointer. Errors record their
// message and jump back to the running step; warnings are dropped.
void twPngError(png_structp png, png_const_charp message);
void twPngWarning(png_structp png, png_const_charp message);

using TwPngStep = void (*)(png_structp png, void* context);

// Runs one step; false when libpng reported an error inside it.
bool twRunPngStep(png_structp png, TwPngStep step, void* context);

#endif
