#ifndef TW_MODEL_UIHOOKS_H
#define TW_MODEL_UIHOOKS_H

#include <QObject>
#include <QString>

// The model's one way up to the widgets: the main window, dialogs, views and tools.
//
// The document, the file handling and the shell call these members and never include a
// widget header. The application installs an implementation that shows real dialogs and
// reaches the main window; tests install a scripted one. Without one, the headless
// default answers every member as a run without a window would, so the model works in
// tests and tools that link no Qt Widgets.
//
// Each member states its headless answer. Add a member where a model class needs the
// window, never a widget include in model/.
class UiHooks : public QObject {
    Q_OBJECT
public:
    UiHooks() = default;
    ~UiHooks() override;

    // The installed hooks, or the headless default.
    static UiHooks& current();
    // Installs `hooks` (not owned) until it is destroyed or another is installed; null
    // returns to the headless default.
    static void install(UiHooks* hooks);

    // An information box over the main window with `title`, `text` (rich text) and one OK
    // button; returns when the user has closed it. Headless: the title and text go to the
    // session log as one line and the call returns at once.
    virtual void information(const QString& title, const QString& text);
};

#endif
