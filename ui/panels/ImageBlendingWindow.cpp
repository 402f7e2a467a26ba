/*
 * Hosts a CommonBlendOptsWidget for the document in a sub-window that starts docked. The base
 * class gets the name "Edge Blending" untranslated beside the translated title, so the name stays
 * the same in every language.
 */
#include "ui/panels/ImageBlendingWindow.h"

#include "ui/panels/CommonBlendOptsWidget.h"

#include <QCoreApplication>

ImageBlendingWindow::ImageBlendingWindow(GmModel& document, QWidget* parent, QWidget* actionContainer,
                                         const QString& shortcut)
    : GmSubWindow(QStringLiteral("Edge Blending"), QCoreApplication::translate("TwApp", "Edge Blending"),
                  actionContainer, shortcut, parent)
    , blendOpts_(new CommonBlendOptsWidget(document, true, true, true))
{
    setWidget(blendOpts_);
}

bool ImageBlendingWindow::floatsByDefault() const
{
    return false;
}
