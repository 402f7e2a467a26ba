/*
 * Builds a blend panel once and then decides the first direction of copying: with persistence on,
 * the controls fill the active record; otherwise the record fills the controls.
 */
#include "ui/panels/BlendOptsWidget.h"

#include "model/BlendOpts.h"
#include "model/GmModel.h"
#include "model/TwAppPrefs.h"

#include <QVBoxLayout>

BlendOptsWidget::BlendOptsWidget(GmModel& document, bool persistent)
    : QWidget(nullptr)
    , document_(document)
    , persistent_(persistent)
{
}

BlendOptsWidget::~BlendOptsWidget() = default;

bool BlendOptsWidget::persistsNow() const
{
    const TwAppPrefs* prefs = TwAppPrefs::instance();
    return persistent_ && prefs && prefs->persistOptions;
}

void BlendOptsWidget::init()
{
    // The layout, set by the next statement, marks the panel as built.
    if (layout())
        return;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    build(column);
    BlendOpts* active = &document_.activeBlending()->bos_;
    if (persistsNow())
        restore(active);
    else
        load(active);
}
