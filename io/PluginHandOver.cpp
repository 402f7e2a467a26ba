/*
 * Recognises the command line's form, takes the source and result images into copies_, wraps them
 * in two holders and later writes the result copy back. taken_ steers it all: it is set as the
 * last step of a successful take, blocks a second one, and tells handBackProblem() and writeBack()
 * which way the result goes. The holders can be moved out in between, because writing back works
 * from copies_ and not from them.
 */
#include "io/PluginHandOver.h"

#include "io/HandOverRequest.h"
#include "io/SessionLog.h"
#include "io/TwSourceImage.h"

#include <QFileInfo>

#include <cstring>

// argc counts the program name, so 9 means the name, the switch and seven values. The count is
// tested first, which ensures that argv[1] exists when it is compared.
TwLaunchMode launchModeOf(int argc, const char* const* argv)
{
    if (argc == 9 && std::strcmp(argv[1], "--gp") == 0)
        return TwSharedFiles;
    if (argc == 3 && std::strcmp(argv[1], "--xmlgp") == 0)
        return TwControlFile;
    return TwStandAlone;
}

namespace {

const QString kTakenAlready = QStringLiteral("the images were handed over already");

} // namespace

PluginHandOver::PluginHandOver() = default;
PluginHandOver::~PluginHandOver() = default;

QList<QByteArray> PluginHandOver::sharedFileValues(int argc, const char* const* argv)
{
    QList<QByteArray> values;
    for (int i = 2; i < argc; ++i)
        values.append(QByteArray(argv[i]));
    return values;
}

// Records and logs the reason but leaves holders and taken_ alone, so a refused second take does
// not disturb the first.
bool PluginHandOver::refuse(const QString& what)
{
    error_ = what;
    sessionLogLine(QStringLiteral("Image hand-over failed: ") + what);
    return false;
}

bool PluginHandOver::fail(const QString& what)
{
    refuse(what);
    source_.reset();
    result_.reset();
    taken_ = Taken::Nothing;
    return false;
}

// Both holders are made before either is checked. If one is invalid the caller goes through
// fail(), which drops the pair.
bool PluginHandOver::makeHolders(const QString& sourceName, const QString& resultName)
{
    const bool sixteen = copies_.bitsPerChannel() == 16;
    const auto holderOver = [sixteen](const TwPixelView& pixels, const QString& name) {
        return sixteen ? TwSourceImage::overExternalHost16(pixels, name) : TwSourceImage::overExternal8(pixels, name);
    };
    source_ = holderOver(copies_.source(), sourceName);
    result_ = holderOver(copies_.result(), resultName);
    return source_->isValid() && result_->isValid();
}

bool PluginHandOver::takeSharedFiles(const QList<QByteArray>& values)
{
    // This has to be refuse() and not fail(), which would discard the images taken earlier.
    if (taken_ != Taken::Nothing)
        return refuse(kTakenAlready);
    QString error;
    const auto request = parseHandOverRequest(values, &error);
    if (!request)
        return fail(error);
    if (!copies_.takeSharedFiles(*request))
        return fail(copies_.error());
    if (!makeHolders(request->imageName, request->imageName))
        return fail(QStringLiteral("the handed-over images cannot be shown"));
    taken_ = Taken::SharedFiles;
    return true;
}

bool PluginHandOver::takeControlFileImages(const QString& inputPath, const QString& outputPath)
{
    if (taken_ != Taken::Nothing)
        return refuse(kTakenAlready);
    if (!copies_.takeInputPng(inputPath))
        return fail(copies_.error());
    if (!makeHolders(inputPath, outputPath))
        return fail(QStringLiteral("the handed-over images cannot be shown"));
    // Stored only once everything has succeeded, so the path belongs to the images actually held.
    outputPath_ = outputPath;
    taken_ = Taken::ControlFile;
    return true;
}

// Answers with the text alone: error_ is not set and nothing is logged here.
QString PluginHandOver::handBackProblem()
{
    switch (taken_) {
    case Taken::Nothing:
        return {};
    case Taken::SharedFiles:
        return copies_.canWriteSharedResult() ? QString() : copies_.error();
    case Taken::ControlFile:
        break;
    }
    const QFileInfo output(outputPath_);
    // The file name is empty for an empty path and also for one ending in a slash, such as "job/".
    if (output.fileName().isEmpty())
        return QStringLiteral("the control file names no output file the program may write in the job's folder");
    if (output.isDir())
        return QStringLiteral("the output \"%1\" is a folder").arg(outputPath_);
    if (!QFileInfo(output.absolutePath()).isDir())
        return QStringLiteral("the output's folder \"%1\" does not exist").arg(output.absolutePath());
    return {};
}

// After the move the member is null while taken_ stays set, so holdsImages() still answers true.
std::unique_ptr<TwSourceImage> PluginHandOver::takeSourceImage() { return std::move(source_); }
std::unique_ptr<TwSourceImage> PluginHandOver::takeResultImage() { return std::move(result_); }

bool PluginHandOver::writeBack()
{
    bool written = false;
    switch (taken_) {
    case Taken::Nothing:
        error_ = QStringLiteral("nothing was handed over");
        return false;
    case Taken::SharedFiles:
        written = copies_.writeSharedResult();
        break;
    case Taken::ControlFile:
        written = copies_.writeResultPng(outputPath_);
        break;
    }
    if (!written) {
        error_ = copies_.error();
        sessionLogLine(QStringLiteral("Handing the result back failed: ") + error_);
    }
    return written;
}
