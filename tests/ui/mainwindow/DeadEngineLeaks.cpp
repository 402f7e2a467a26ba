// Some window tests kill the engine on purpose. Nothing may call a dead engine again, so the
// image, session and analysis it holds are never freed: the leak check leaves out what the
// engine allocated for them. The engine's own tests and the real-window run check its freeing.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:LmInit\n"
           "leak:LmNewStatusImage\n"
           "leak:LmSetStatus\n"
           "leak:LmBeginSession\n"
           "leak:LmAnalyseImage\n";
}
