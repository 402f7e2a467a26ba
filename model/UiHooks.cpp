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

void UiHooks::showStatusMessage(const QString&, int) {}

void UiHooks::clearStatusMessage() {}

QToolButton* UiHooks::newColorButton(QAction*, const QString&, QObject*)
{
    return nullptr;
}

QColor UiHooks::getColor(const QColor&)
{
    return {};
}

int UiHooks::customColorCount() const
{
    return 0;
}

QColor UiHooks::customColor(int) const
{
    return {};
}

void UiHooks::setCustomColor(int, const QColor&) {}

void UiHooks::information(const QString& title, const QString& text)
{
    sessionLogLine(title + QStringLiteral(": ") + text);
}

bool UiHooks::informationWithChoice(const QString& title, const QString& text, const QString&, const QString&)
{
    sessionLogLine(title + QStringLiteral(": ") + text);
    return false;
}

void UiHooks::closeMainWindow() {}

void UiHooks::showActionHelp(QAction*) {}
