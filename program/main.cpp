// The program's entry: the session log first, the real main window, then the run.
#include "app/AppLogger.h"
#include "app/AppMain.h"
#include "app/TwApp.h"
#include "program/MainWindowFactory.h"

int main(int argc, char** argv)
{
    AppLogger logger;
    TwApp::setMainWindowFactory(&makeTwMainWindow);
    const int code = appMain(argc, argv);
    logger.close();
    return code;
}
