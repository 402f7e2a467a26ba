/*
 * Holds the launch mode in one unlocked variable, 0 until set.
 */
#include "model/LaunchMode.h"

namespace {

int currentMode = 0;

} // namespace

int programLaunchMode()
{
    return currentMode;
}

void setProgramLaunchMode(int mode)
{
    currentMode = mode;
}
