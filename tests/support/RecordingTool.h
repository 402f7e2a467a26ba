// Tools for the tool and canvas tests: each records, in a log shared with the test, its
// install and uninstall calls (with the other tool of the switch) and every mouse call the
// canvas makes. Header-only; include it from test programs that link the ui library.
#pragma once

#include "model/StatusAndTips.h"
#include "support/TestToolContext.h"
#include "ui/tools/GmTool.h"

#include <QAction>
#include <QEvent>
#include <QList>
#include <QMouseEvent>
#include <QStringList>

#include <optional>

class RecordingTool : public GmTool {
public:
    struct MouseCall {
        QString operation; // "press", "move", "release", "doubleClick"
        QEvent::Type eventType;
        Qt::MouseButton button;
        ImagePointF point;
    };

    // `enabled` unset keeps the base rule (enabled while an image is open).
    RecordingTool(const QString& title, QStringList* log, int tabs = 2, std::optional<bool> enabled = true,
                  const QString& shortcut = QString(), const QString& description = QString(),
                  const QIcon& icon = QIcon(), ToolOptions* options = nullptr)
        : GmTool(testToolContext(), title, title, icon, shortcut, description, nullptr, nullptr, nullptr, options)
        , enabled(enabled)
        , log_(log)
        , tabs_(tabs)
    {
    }

    int viewTabs() const override { return tabs_; }
    bool isEnabled() const override { return enabled ? *enabled : GmTool::isEnabled(); }
    void install(GmTool* previous) override
    {
        GmTool::install(previous);
        log_->append(QStringLiteral("install %1(%2)").arg(title(), previous ? previous->title() : "null"));
    }
    void uninstall(GmTool* next) override
    {
        GmTool::uninstall(next);
        log_->append(QStringLiteral("uninstall %1(%2)").arg(title(), next->title()));
    }

    void mousePress(QMouseEvent* event, const ImagePointF& point) override { record("press", event, point); }
    void mouseMove(QMouseEvent* event, const ImagePointF& point) override { record("move", event, point); }
    void mouseRelease(QMouseEvent* event, const ImagePointF& point) override { record("release", event, point); }
    void mouseDoubleClick(QMouseEvent* event, const ImagePointF& point) override
    {
        record("doubleClick", event, point);
    }

    // The tool's own page, as tools with options make one.
    void giveOptionsPage(QWidget* page) { setOptionsPage(page); }

    QList<MouseCall> mouseCalls;
    std::optional<bool> enabled;

private:
    void record(const char* operation, QMouseEvent* event, const ImagePointF& point)
    {
        mouseCalls.append({QString::fromLatin1(operation), event->type(), event->button(), point});
    }

    QStringList* log_;
    int tabs_;
};

// Hooks that log whose help the options panel sends to the Tip window; installed while they
// live.
class HelpLoggingHooks : public HeadlessStatusAndTips {
public:
    explicit HelpLoggingHooks(QStringList* log)
        : log_(log)
    {
        install(this);
    }

    void showActionHelp(QAction* action) override { log_->append("help " + action->text()); }

private:
    QStringList* log_;
};
