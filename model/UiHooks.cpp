/*
 * Routes callers to the installed hooks or, when there are none, to a plain UiHooks object whose
 * own members give the windowless answers. current() chooses between the two on each call, so
 * callers should fetch it anew rather than keep the reference across an install() or the end of
 * the hooks. The brush and clean-tool members first ask BrushControls::current() and use their own
 * answer only when that is null.
 */
#include "model/UiHooks.h"

#include "model/BrushControls.h"

#include "io/SessionLog.h"

#include <algorithm>

namespace {

UiHooks* installed = nullptr;

} // namespace

UiHooks::~UiHooks()
{
    // Other hooks may have been installed since, and these must stay in place when an earlier
    // object goes.
    if (installed == this)
        installed = nullptr;
}

UiHooks& UiHooks::current()
{
    // Made on first use and shared from then on, so a clean strength set on it is remembered
    // between calls.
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

qreal UiHooks::maskOpacity() const
{
    return 0.5;
}

bool UiHooks::showVectorEdgesChecked() const
{
    return false;
}

void UiHooks::setMainWindowEnabled(bool) {}

bool UiHooks::question(const QString&, const QString&)
{
    return false;
}

bool UiHooks::confirmDiscard(const QString&)
{
    return false;
}

void UiHooks::warning(const QString& title, const QString& text)
{
    sessionLogLine(title + QStringLiteral(": ") + text);
}

QString UiHooks::getOpenFileName(DialogParent, const QString&, const QString&, const QString&)
{
    return {};
}

QString UiHooks::getSaveFileName(const QString&, const QString&, const QString&, QString*)
{
    // selectedFilter is not written, so the caller's string keeps what it held.
    return {};
}

int UiHooks::brushSize() const
{
    if (const BrushControls* controls = BrushControls::current())
        return controls->brushSize();
    return 10;
}

void UiHooks::setBrushSize(int size)
{
    if (BrushControls* controls = BrushControls::current())
        controls->setBrushSize(size);
}

int UiHooks::brushStrength() const
{
    if (const BrushControls* controls = BrushControls::current())
        return controls->brushStrength();
    return 0;
}

int UiHooks::cleanStrength() const
{
    if (const BrushControls* controls = BrushControls::current())
        return controls->cleanStrength();
    // Starts at 3 and changes only when setCleanStrength() runs without registered controls; a
    // value passed to controls is not copied here.
    return cleanStrength_;
}

void UiHooks::setCleanStrength(int strength)
{
    // Registered controls receive the value as given. Without them it is clamped before it is
    // kept: 0 becomes 1 and 25 becomes 20.
    if (BrushControls* controls = BrushControls::current())
        controls->setCleanStrength(strength);
    else
        cleanStrength_ = std::clamp(strength, 1, 20);
}

int UiHooks::launchMode() const
{
    return 0;
}

void UiHooks::loadFile(const QString& path)
{
    sessionLogLine(QStringLiteral("Not opened without a window: ") + path);
}

void UiHooks::showTipHtml(const QString& html)
{
    sessionLogLine(QStringLiteral("Tip: ") + html);
}

void UiHooks::showTipPlainText(const QString& text)
{
    sessionLogLine(QStringLiteral("Tip: ") + text);
}

bool UiHooks::informationWithChoice(const QString& title, const QString& text, const QString&, const QString&)
{
    // The two button texts are left out of the log line.
    sessionLogLine(title + QStringLiteral(": ") + text);
    return false;
}

void UiHooks::closeMainWindow() {}

void UiHooks::showActionHelp(QAction*) {}

void UiHooks::regionRemoved(GmRegion*) {}

void UiHooks::previewRegion(GmRegion*) {}

void UiHooks::showWorkspaceTab() {}

void UiHooks::showCutoutTab() {}
