#include "model/UiHooks.h"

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
