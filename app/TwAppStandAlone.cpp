#include "app/TwAppStandAlone.h"

#include "io/GasPipe.h"
#include "io/SessionLog.h"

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
}

bool TwAppStandAlone::handBack()
{
    if (handedBack_)
        return handBackSucceeded_;
    handedBack_ = true;
    endWindow();
    endDocument();
    if (exitDisposition() == 0 && handOver_.holdsImages())
        handBackSucceeded_ = handOver_.writeBack();
    return handBackSucceeded_;
}
