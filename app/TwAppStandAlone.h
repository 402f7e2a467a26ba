#ifndef TW_APP_TWAPPSTANDALONE_H
#define TW_APP_TWAPPSTANDALONE_H

#include "app/TwApp.h"
#include "io/PluginHandOver.h"

// The application object of the program as its own process. Started by the image-editor
// plug-in, it takes the plug-in's images over before the main window is built (two shared
// files, or the PNGs of a control file) and hands the result back after the event loop,
// unless the user left without keeping the work (an exit disposition other than 0). When the
// result cannot go back (a result file open only for reading, an output the control file
// reader refused), the user is told as soon as the window shows, and at the end is offered
// to save the cut-out to a file before the program ends with its failure code.
//
// The images given to the document are holders over copies this object owns: the document
// keeps them without deleting them in the plug-in's modes, and they go with this object,
// after the window, the command thread and the document have ended.
class TwAppStandAlone : public TwApp {
public:
    // The argument count and vector are not kept.
    TwAppStandAlone(const ProductInfo& product, int launchMode, int* argc, char** argv);
    // Hands the result back unless handBack() ran already.
    ~TwAppStandAlone() override;

    // TwApp's start-up, the hand-over of the launch mode, then the main window. Throws when
    // the control file or its input image cannot be read, before any window exists.
    void init(int* argc, char** argv) override;
    TwSourceImage* sourceImage() const override { return handOver_.sourceImage(); }
    TwSourceImage* resultImage() const override { return handOver_.resultImage(); }

    // Ends the window, the command thread and the document, then writes the result back
    // when the plug-in handed images over and the exit disposition is 0. Runs once; false
    // when a result was due and could not be written: the user is then told why and offered
    // to save the cut-out to a file (the reason is in the session log too).
    bool handBack();

    bool isSharedMemoryMode() const { return launchMode() == TwSharedFiles; }
    bool isControlFileMode() const { return launchMode() == TwControlFile; }

private:
    // Where the Save As offer of a failed hand-back starts.
    QString proposedCutoutName() const;

    PluginHandOver handOver_;
    bool handedBack_ = false;
    bool handBackSucceeded_ = true;
};

#endif
