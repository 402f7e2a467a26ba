// The program's entry: the session log first, the application's answers to the document's
// roles, the real main window, then the run.
#include "app/AppLogger.h"
#include "app/AppMain.h"
#include "app/TwApp.h"
#include "app/TwUiHooks.h"
#include "program/ApplicationRoles.h"
#include "program/MainWindowFactory.h"

int main(int argc, char** argv)
{
    AppLogger logger;
    TwUiHooks hooks;
    ApplicationRoles roles(hooks);
    TwApp::setMainWindowFactory(&makeTwMainWindow);
    const int code = appMain(argc, argv);
    logger.close();
    return code;
}
