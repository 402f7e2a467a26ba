#include "app/TwAppStandAlone.h"

#include "app/CutoutSaveTexts.h"
#include "app/HandBackFailure.h"
#include "io/GasPipe.h"
#include "io/SessionLog.h"
#include "io/TwSourceImage.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <exception>
#include <stdexcept>

TwAppStandAlone::TwAppStandAlone(const ProductInfo& product, int launchMode, int*, char**)
    : TwApp(product, launchMode)
{
}

TwAppStandAlone::~TwAppStandAlone()
{
    try {
        handBack();
    } catch (const std::exception& error) {
        sessionLogLine(QStringLiteral("Handing the result back failed: ") + QString::fromLocal8Bit(error.what()));
    }
}

void TwAppStandAlone::init(int* argc, char** argv)
{
    // Taken before the Qt application object takes its own options out of the command line:
    // the plug-in's values (an image name included) reach the hand-over as they were given.
    const QList<QByteArray> sharedFileValues = PluginHandOver::sharedFileValues(*argc, argv);
    const QString controlFilePath = *argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    TwApp::init(argc, argv);
    if (isSharedMemoryMode()) {
        // A refusal is logged; the run goes on with an empty document and hands nothing back.
        handOver_.takeSharedFiles(sharedFileValues);
    } else if (isControlFileMode()) {
        GasPipe::create(controlFilePath);
        GasPipe::open();
        if (!handOver_.takeControlFileImages(GasPipe::inputPath(), GasPipe::outputPath()))
            throw std::runtime_error(handOver_.error().toStdString());
    }
    createMainWindow();
    // Said once the window shows, while the work can still be kept another way.
    const QString problem = handOver_.handBackProblem();
    if (!problem.isEmpty()) {
        sessionLogLine(QStringLiteral("The result cannot be handed back: ") + problem);
        QTimer::singleShot(0, this, [problem] { warnThatTheResultCannotGoBack(problem); });
    }
}

bool TwAppStandAlone::handBack()
{
    if (handedBack_)
        return handBackSucceeded_;
    handedBack_ = true;
    endWindow();
    endDocument();
    if (exitDisposition() == 0 && handOver_.holdsImages()) {
        handBackSucceeded_ = handOver_.writeBack();
        // The user's cut-out is not dropped without a word: it can go to a file instead.
        if (!handBackSucceeded_ && QApplication::instance() && handOver_.resultImage())
            offerToSaveTheResult(*handOver_.resultImage(), handOver_.error(), proposedCutoutName());
    }
    return handBackSucceeded_;
}

QString TwAppStandAlone::proposedCutoutName() const
{
    // The control file's input lies in the job's folder; the shared files' image has only a name.
    const QFileInfo source(handOver_.sourceImage() ? handOver_.sourceImage()->fileName() : QString());
    const QString folder = source.isAbsolute() ? source.absolutePath() : QDir::homePath();
    const QString name = source.completeBaseName().isEmpty() ? QStringLiteral("Result") : source.completeBaseName();
    return QStringLiteral("%1/%2%3.png").arg(folder, name, twCutoutNameSuffix());
}
