#ifndef TW_MODEL_USERDIALOGS_H
#define TW_MODEL_USERDIALOGS_H

#include "model/InstalledRole.h"

#include <QString>

// The boxes and file dialogs the document, the file handling and the shell show over the
// main window, each modal: the call returns once the user has answered.
class UserDialogs : public InstalledRole<UserDialogs> {
public:
    virtual ~UserDialogs() = default;

    // A question box with the buttons Yes and No, No the default: true when the user chose
    // Yes (closing the box counts as No).
    virtual bool question(const QString& title, const QString& text) = 0;
    // A warning box, and an information box (rich text), each with one OK button.
    virtual void warning(const QString& title, const QString& text) = 0;
    virtual void information(const QString& title, const QString& text) = 0;
    // An information box with two buttons, added in this order: `acceptText` (the accept
    // role) and `rejectText` (the reject role). True when the user clicked the first;
    // closing the box counts as the second.
    virtual bool informationWithChoice(const QString& title, const QString& text, const QString& acceptText,
                                       const QString& rejectText) = 0;

    // Who parents a file dialog.
    enum DialogParent { NoParent, MainWindowParent };
    // The file dialog for opening one file, with default options: the chosen path, or an
    // empty string when cancelled.
    virtual QString getOpenFileName(DialogParent parent, const QString& caption, const QString& folder,
                                    const QString& filter) = 0;
    // The file dialog for saving, over the main window, with default options: the chosen
    // path (empty when cancelled); `selectedFilter`, when given, receives the filter chosen.
    virtual QString getSaveFileName(const QString& caption, const QString& proposal, const QString& filter,
                                    QString* selectedFilter) = 0;

    // Without a window: every box goes to the session log as one line "title: text"; a
    // question and a choice answer their default (No, the second button); file dialogs are
    // cancelled.
    static UserDialogs& headless();
};

// The headless answers, for test implementations that script only some of them.
class HeadlessUserDialogs : public UserDialogs {
public:
    bool question(const QString& title, const QString& text) override;
    void warning(const QString& title, const QString& text) override;
    void information(const QString& title, const QString& text) override;
    bool informationWithChoice(const QString& title, const QString& text, const QString& acceptText,
                               const QString& rejectText) override;
    QString getOpenFileName(DialogParent parent, const QString& caption, const QString& folder,
                            const QString& filter) override;
    QString getSaveFileName(const QString& caption, const QString& proposal, const QString& filter,
                            QString* selectedFilter) override;
};

#endif
