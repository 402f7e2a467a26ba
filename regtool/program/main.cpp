// RegisterTWP: links the image-editor plug-in bundle into the plug-in folders the user
// chooses.
#include "regtool/Authorization.h"
#include "regtool/FileSpecResolver.h"
#include "regtool/RegisterTWP.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const LinuxFileSpecResolver fileSpecs;
    LinuxAuthorization authorization;
    return runRegisterTWP(fileSpecs, authorization);
}
