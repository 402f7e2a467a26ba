#ifndef TW_IO_PLUGINHANDOVER_H
#define TW_IO_PLUGINHANDOVER_H

#include "io/HandOverCopies.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class TwSourceImage;

// How the program was started (the command line's form, see launchModeOf).
enum TwLaunchMode : int {
    TwStandAlone = 0,   // anything else; a remaining argument names a file to open
    TwSharedFiles = 2,  // exactly 9 arguments, the first "--gp": two shared files
    TwControlFile = 3   // exactly 3 arguments, the first "--xmlgp": a control file
};

// The launch mode for a command line (program name included). "--gp" and "--xmlgp" must
// match whole and in case.
TwLaunchMode launchModeOf(int argc, const char* const* argv);

// The image-editor plug-in's hand-over from start to end of a run: takes the plug-in's
// source and result images before the main window is built, hands the document two
// holders over its copies, and writes the result back after the event loop has ended.
//
// The copies belong to this object and must outlive the holders' use by the document and
// the engine. Every failure is one line in the session log; a failed take-over leaves no
// holders and nothing to write back.
class PluginHandOver {
public:
    PluginHandOver();
    ~PluginHandOver();
    PluginHandOver(const PluginHandOver&) = delete;
    PluginHandOver& operator=(const PluginHandOver&) = delete;

    // The seven values after "--gp" of a shared-files command line.
    static QList<QByteArray> sharedFileValues(int argc, const char* const* argv);

    // Takes the two shared files described by the seven values. False (an empty document,
    // no write-back) for values that do not parse, descriptors that cannot be read or
    // files shorter than the image.
    bool takeSharedFiles(const QList<QByteArray>& values);

    // Takes the control file's input PNG; the output path is fixed here for the write-back,
    // whatever a later control file names. False for an input that cannot be read; the
    // caller ends the start-up then.
    //
    // Images are taken once per run: a second take of either kind is refused and changes
    // nothing.
    bool takeControlFileImages(const QString& inputPath, const QString& outputPath);

    // The holders over the source and result copies, null when nothing was taken (or after
    // they were taken away). The document keeps them: take them when handing them over.
    TwSourceImage* sourceImage() const { return source_.get(); }
    TwSourceImage* resultImage() const { return result_.get(); }
    std::unique_ptr<TwSourceImage> takeSourceImage();
    std::unique_ptr<TwSourceImage> takeResultImage();

    // Hands the result copy back: into the result file, or as a PNG at the output path.
    // The caller calls it only when the user's work is to go back (exit disposition 0).
    // False, writing nothing, when nothing was taken or the writing failed.
    bool writeBack();

    // Whether images were taken (and not refused), so that there is a result to write back.
    bool holdsImages() const { return taken_ != Taken::Nothing; }
    // Why writeBack could not succeed, found without writing anything: a result file that
    // cannot be mapped for writing, or a control file whose output the reader refused (a
    // link or a path out of the job's folder), that stands for a folder or lies in no
    // folder. Empty when the result can go back, and when nothing was taken.
    QString handBackProblem();

    const QString& error() const { return error_; }

private:
    enum class Taken { Nothing, SharedFiles, ControlFile };

    // Logs the failure; fail() also drops what the failed step made.
    bool refuse(const QString& what);
    bool fail(const QString& what);
    bool makeHolders(const QString& sourceName, const QString& resultName);

    HandOverCopies copies_;
    std::unique_ptr<TwSourceImage> source_;
    std::unique_ptr<TwSourceImage> result_;
    Taken taken_ = Taken::Nothing;
    QString outputPath_;
    QString error_;
};

#endif
