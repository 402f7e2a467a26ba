#ifndef TW_UI_TOOLS_VIEWINGTOOL_H
#define TW_UI_TOOLS_VIEWINGTOOL_H

#include "model/GmModel.h"
#include "ui/tools/GmTool.h"

#include <QCursor>
#include <QPointer>

// What the Hand and Zoom tools share, over the tool base they build on (GmTool, or the
// rectangle-dragging base for the Zoom Tool's marquee): they work on every view tab, leave
// the cut-out preview and the colour workspace's highlight alone, remember the tool they were
// installed over (over another of them, the tool that one was installed over) and draw
// patches and forced edges as it does. Their cursor is one of their own, which they switch as
// a gesture or a key goes.
template <class Base>
class ViewingTool : public Base {
public:
    using Base::Base;

    QCursor cursor() const override { return *shownCursor_; }
    int viewTabs() const override { return ImageView::Source | ImageView::Workspace | ImageView::Cutout; }
    bool pressClearsPreview() const override { return false; }
    bool clearsColourHighlight() const override { return false; }
    int targetDrawStyle(const ArrowTarget* target) const override
    {
        return underlying_ ? underlying_->targetDrawStyle(target) : Base::targetDrawStyle(target);
    }
    GmTool* underlyingTool() const override { return underlying_; }
    void install(GmTool* previous) override
    {
        GmTool* below = previous ? previous->underlyingTool() : nullptr;
        underlying_ = below ? below : previous;
        Base::install(previous);
    }
    void uninstall(GmTool* next) override { Base::uninstall(next); }

protected:
    const QCursor* shownCursor() const { return shownCursor_; }
    // Shows `wanted` (one of the tool's own cursors) when it is a change, telling the canvas
    // while this tool is current. The constructor shows the first.
    void showCursor(const QCursor* wanted)
    {
        if (wanted == shownCursor_)
            return;
        shownCursor_ = wanted;
        if (GmTool::currentTool() == this)
            emit this->document().cursorChanged(shownCursor_);
    }

private:
    QPointer<GmTool> underlying_;
    const QCursor* shownCursor_ = nullptr;
};

#endif
