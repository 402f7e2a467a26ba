/*
 * Answers each request for a colour widget with null, zero or an invalid colour, so code such as
 * GmColor must accept those results.
 */
#include "model/ColourControls.h"

namespace {

class HeadlessColourControls : public ColourControls {
public:
    QToolButton* newColorButton(QAction*, const QString&, QObject*) override { return nullptr; }
    QColor getColor(const QColor&) override { return {}; }
    int customColorCount() const override { return 0; }
    QColor customColor(int) const override { return {}; }
    void setCustomColor(int, const QColor&) override {}
};

} // namespace

ColourControls& ColourControls::headless()
{
    // Built on the first call and kept until the process ends, so the returned reference may be
    // held.
    static HeadlessColourControls controls;
    return controls;
}
