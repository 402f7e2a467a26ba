#include "model/UiHooks.h"

#include "io/SessionLog.h"

namespace {

UiHooks* installed = nullptr;

} // namespace

UiHooks::~UiHooks()
{
    if (installed == this)
        installed = nullptr;
}

UiHooks& UiHooks::current()
{
    static UiHooks headless;
    return installed ? *installed : headless;
}

void UiHooks::install(UiHooks* hooks)
{
    installed = hooks;
}

void UiHooks::information(const QString& title, const QString& text)
{
    sessionLogLine(title + QStringLiteral(": ") + text);
}
