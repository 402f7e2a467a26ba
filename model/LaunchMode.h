#ifndef TW_MODEL_LAUNCHMODE_H
#define TW_MODEL_LAUNCHMODE_H

// How this run of the program was started, as io/PluginHandOver.h's launchModeOf answers it:
// 0 stand-alone, 2 and 3 the image-editor plug-in's modes (shared files, control file). The
// application object sets it for its lifetime; 0 without one.
int programLaunchMode();
void setProgramLaunchMode(int mode);

// Started without the image-editor plug-in: the document owns its images.
inline bool isStandAloneRun()
{
    return programLaunchMode() == 0;
}

#endif
