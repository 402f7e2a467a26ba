/*
 * Drives the object that turns requests for boxes, status messages, help and tips into actions on
 * the main window or on a registered tip display. Both targets are optional and can be set later,
 * so the tests call it with and without them. Where a box blocks the caller, a handler made
 * beforehand copies what the box shows into locals and answers it, and the checks follow when the
 * call returns.
 */
#include "app/TwUiHooks.h"
#include "support/SessionLogCapture.h"
#include "tests/app/ModalBoxHandler.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>
#include <QAction>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

TEST(TwUiHooks, InformationShowsABoxOverTheMainWindowUntilItIsClosed)
{
    QWidget mainWindow;
    TwUiHooks hooks(&mainWindow);
    QString title;
    QString text;
    QWidget* parent = nullptr;
    QMessageBox::StandardButtons buttons;
    // Must exist before information() is called: with nobody to close the box, that call would not
    // return.
    ModalBoxHandler handler([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        parent = box->parentWidget();
        buttons = box->standardButtons();
        box->accept();
    });

    hooks.information("Problem Reports Detected", "<p>Thank you.</p>");
    EXPECT_EQ(title, "Problem Reports Detected");
    EXPECT_EQ(text, "<p>Thank you.</p>");
    EXPECT_EQ(parent, &mainWindow);
    // The whole set is compared, so an extra button would fail the check as well.
    EXPECT_EQ(buttons, QMessageBox::Ok);
}

TEST(TwUiHooks, StatusMessagesGoToTheMainWindowsStatusBar)
{
    QMainWindow mainWindow;
    TwUiHooks hooks(&mainWindow);
    // Were the time of 0 taken as an immediate end, the next check would find the bar empty.
    hooks.showStatusMessage("Select Keep Mask color", 0);
    EXPECT_EQ(mainWindow.statusBar()->currentMessage(), "Select Keep Mask color");
    hooks.clearStatusMessage();
    EXPECT_TRUE(mainWindow.statusBar()->currentMessage().isEmpty());

    QWidget plainWindow; // no status bar: nothing to show, nothing to fail
    hooks.setMainWindow(&plainWindow);
    hooks.showStatusMessage("ignored", 2000);
    // The first window's bar stays empty too, so messages go to the current window and not to one
    // set earlier.
    EXPECT_TRUE(mainWindow.statusBar()->currentMessage().isEmpty());
}

namespace {

// HTML and plain tips share one list, which keeps their order across the two kinds. The "plain: "
// prefix tells which method was called.
struct RecordingTipDisplay : QObject, TipDisplay {
    void showActionHelp(QAction* action) override { shown.append(action); }
    void showTipHtml(const QString& html) override { texts.append(html); }
    void showTipPlainText(const QString& text) override { texts.append("plain: " + text); }
    QList<QAction*> shown;
    QStringList texts;
};

} // namespace

TEST(TwUiHooks, AChoiceBoxOffersBothButtonsInOrderAndTellsWhichWasClicked)
{
    QWidget mainWindow;
    TwUiHooks hooks(&mainWindow);
    // Closing the box without a choice must give the same answer as the second button, false.
    const struct {
        int click; // index of the button clicked, -1 to close the box
        bool answer;
    } cases[] = {{0, true}, {1, false}, {-1, false}};
    for (const auto& c : cases) {
        QStringList buttons;
        QList<QMessageBox::ButtonRole> roles;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QWidget* parent = nullptr;
        // Made anew for each case and declared after the locals it captures, so it is gone before
        // they are.
        ModalBoxHandler handler([&](QMessageBox* box) {
            icon = box->icon();
            parent = box->parentWidget();
            for (QAbstractButton* button : box->buttons()) {
                buttons.append(button->text());
                roles.append(box->buttonRole(button));
            }
            // reject() does what Escape or the window's close button would do, without a button
            // being clicked.
            if (c.click < 0)
                box->reject();
            else
                box->buttons()[c.click]->click();
        });
        EXPECT_EQ(hooks.informationWithChoice("Tarnwick 3 - News Update", "Read it?", "Yes", "Remind Me Later"), c.answer);
        EXPECT_EQ(buttons, QStringList({"Yes", "Remind Me Later"}));
        // The text passed first gets the accept role and the second the reject role; the answer is
        // true for the first alone.
        EXPECT_EQ(roles, QList<QMessageBox::ButtonRole>({QMessageBox::AcceptRole, QMessageBox::RejectRole}));
        EXPECT_EQ(icon, QMessageBox::Information);
        EXPECT_EQ(parent, &mainWindow);
    }
}

TEST(TwUiHooks, ClosingTheMainWindowClosesItWhenThereIsOne)
{
    TwUiHooks hooks;
    hooks.closeMainWindow(); // none yet: nothing happens
    QWidget mainWindow;
    // Shown first, since a window that was never shown is invisible anyway and the last check
    // would prove nothing.
    mainWindow.show();
    hooks.setMainWindow(&mainWindow);
    hooks.closeMainWindow();
    EXPECT_FALSE(mainWindow.isVisible());
}

TEST(TwUiHooks, ActionHelpGoesToTheTipDisplayWhileOneIsRegistered)
{
    TwUiHooks hooks;
    QAction action("Brush");
    hooks.showActionHelp(&action); // no display: dropped
    RecordingTipDisplay display;
    hooks.setTipDisplay(&display);
    hooks.showActionHelp(&action);
    hooks.setTipDisplay(nullptr);
    hooks.showActionHelp(&action);
    // Exactly one entry from three calls: help dropped before registration is not replayed later,
    // and nothing arrives after the display is taken away.
    EXPECT_EQ(display.shown, QList<QAction*>{&action});
}

TEST(TwUiHooks, TipTextsGoToTheTipDisplayAndToTheLogWithoutOne)
{
    TwUiHooks hooks;
    SessionLogCapture log;
    hooks.showTipPlainText("Brushing failed");
    // HTML goes to the log with its tags, as the check below expects.
    hooks.showTipHtml("<p>Use <b>Apply</b></p>");
    EXPECT_TRUE(log.text().contains("Brushing failed"));
    EXPECT_TRUE(log.text().contains("<p>Use <b>Apply</b></p>"));

    RecordingTipDisplay display;
    hooks.setTipDisplay(&display);
    hooks.showTipPlainText("Brushing failed again");
    hooks.showTipHtml("<p>Apply</p>");
    EXPECT_EQ(display.texts, QStringList({"plain: Brushing failed again", "<p>Apply</p>"}));
    // The word "again" occurs just in the text given to the display, so its absence shows that a
    // registered display replaces the log and does not add to it.
    EXPECT_FALSE(log.text().contains("again"));
}

TEST(TwUiHooks, AQuestionOffersYesAndNoWithNoTheDefaultAndTellsTheAnswer)
{
    QWidget mainWindow;
    TwUiHooks hooks(&mainWindow);
    const struct {
        QMessageBox::StandardButton press; // NoButton: the box is closed
        bool answer;
    } cases[] = {{QMessageBox::Yes, true}, {QMessageBox::No, false}, {QMessageBox::NoButton, false}};
    for (const auto& c : cases) {
        QMessageBox::StandardButtons buttons;
        QAbstractButton* defaultButton = nullptr;
        QAbstractButton* no = nullptr;
        QWidget* parent = nullptr;
        ModalBoxHandler handler([&](QMessageBox* box) {
            buttons = box->standardButtons();
            defaultButton = box->defaultButton();
            no = box->button(QMessageBox::No);
            parent = box->parentWidget();
            // The box has no Cancel button. Qt then takes its sole button with the No role as the
            // escape button, so closing the box answers No.
            if (c.press == QMessageBox::NoButton)
                box->close();
            else
                box->button(c.press)->click();
        });
        EXPECT_EQ(hooks.question("Confirm change of resolution", "Do you wish to continue?"), c.answer);
        EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No);
        // Both pointers were taken while the box was open. Here they are compared as addresses and
        // not followed, since the box may be gone.
        EXPECT_EQ(defaultButton, no);
        EXPECT_EQ(parent, &mainWindow);
    }
}

TEST(TwUiHooks, TheMainWindowIsDisabledAndEnabledAlsoWhenItComesLater)
{
    TwUiHooks hooks;
    hooks.setMainWindowEnabled(false); // while the window is still being made
    QWidget mainWindow;
    // A new QWidget starts out enabled, so the earlier request must have been remembered and
    // applied here.
    hooks.setMainWindow(&mainWindow);
    EXPECT_FALSE(mainWindow.isEnabled());
    hooks.setMainWindowEnabled(true);
    EXPECT_TRUE(mainWindow.isEnabled());
    // Disables once more, this time with the window present, where the call itself has to act on
    // it.
    hooks.setMainWindowEnabled(false);
    EXPECT_FALSE(mainWindow.isEnabled());
}
