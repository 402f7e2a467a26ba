/*
 * Tells the user that the cut-out cannot go back to the image editor, either as an early warning
 * or at the end, when a file is offered in its place. The offer asks for a name, saves, and asks
 * again after a failure, so it ends only with a saved file or a cancelled dialog; both endings are
 * written to the session log.
 */
#include "app/HandBackFailure.h"

#include "app/CutoutNameQuestion.h"
#include "io/CutoutWriter.h"
#include "io/SessionLog.h"
#include "model/ProductInfo.h"
#include "model/UserDialogs.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("TwApp", text);
}

} // namespace

void warnThatTheResultCannotGoBack(const QString& reason)
{
    UserDialogs::current().warning(
        ProductInfo::instance().displayName,
        tr("The cut-out cannot be handed back to the image editor: %1.\n\nYour work is not lost: if the hand-back "
           "still fails when you leave with Save and Apply, you will be asked where to save the cut-out as a "
           "file, and Save Project keeps all of your work.")
            .arg(reason));
}

bool offerToSaveTheResult(const TwSourceImage& cutout, const QString& reason, const QString& proposal)
{
    UserDialogs& dialogs = UserDialogs::current();
    const QString title = ProductInfo::instance().displayName;
    dialogs.warning(title, tr("The cut-out could not be handed back to the image editor: %1.\n\nChoose a file to "
                              "save it in instead.")
                               .arg(reason));
    QString proposed = proposal;
    for (;;) {
        const QString path = askCutoutFileName(proposed);
        if (path.isEmpty()) {
            sessionLogLine(QStringLiteral("The cut-out that could not be handed back was not saved"));
            return false;
        }
        // The dereference needs a name whose format is known, so askCutoutFileName must return
        // only such names or an empty one.
        const TwSaveOutcome outcome = twSaveCutout(cutout, path, *cutoutFormatOfName(path));
        if (outcome.saved()) {
            sessionLogLine(QStringLiteral("The cut-out that could not be handed back was saved as ") + path);
            return true;
        }
        // Both values go into one arg call, so a "%2" in the path is not replaced by the reason.
        // The reason is only logged; the box below names just the path.
        sessionLogLine(QStringLiteral("Saving the cut-out as %1 failed: %2").arg(path, outcome.reason));
        dialogs.warning(title, tr("The cut-out could not be saved as\n%1").arg(path));
        // The next dialog starts at the name that failed, so the user can alter it instead of
        // typing it again.
        proposed = path;
    }
}
