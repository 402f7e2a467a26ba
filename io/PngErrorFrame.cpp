/*
 * Turns a libpng error into a false answer: twPngError stores the message and jumps back to the
 * setjmp that twRunPngStep set before calling the step.
 */
#include "io/PngErrorFrame.h"

#include <csetjmp>
#include <cstring>

void twPngError(png_structp png, png_const_charp message)
{
    auto* state = static_cast<TwPngErrorState*>(png_get_error_ptr(png));
    if (state) {
        std::strncpy(state->message, message ? message : "unknown libpng error", sizeof state->message - 1);
        // strncpy adds no terminator when the message fills all 255 bytes.
        state->message[sizeof state->message - 1] = '\0';
    }
    png_longjmp(png, 1);
}

void twPngWarning(png_structp, png_const_charp) {}

bool twRunPngStep(png_structp png, TwPngStep step, void* context)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    step(png, context);
    return true;
}
