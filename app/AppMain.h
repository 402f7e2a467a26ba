#ifndef TW_APP_APPMAIN_H
#define TW_APP_APPMAIN_H

// The program's run after the session log is open: picks the launch mode from the command
// line, starts the application, runs the event loop and hands the plug-in's result back.
// Answers the event loop's exit code; 11 when memory ran out; 12 for any other failure
// (a control file or input image that cannot be read, a result that could not be handed
// back). The reason of 11 and 12 goes to the session log; no box is shown.
int appMain(int argc, char** argv);

#endif
