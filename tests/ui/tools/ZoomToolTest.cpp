/*
 * Drives the zoom tool with mouse events sent to a real canvas and with Alt key events handed to
 * the tool directly, then counts the signals it emits. Clicks ask for zoom steps, drags draw a
 * marquee held in the model and ask for a rectangle, and the cursor shows which direction is
 * possible. The tool changes no zoom itself in these checks; they look at its requests, the
 * marquee and the cursor.
 */
#include "ToolCanvas.h"
#include "support/TestToolContext.h"

#include "model/Rectangle.h"
#include "support/RecordingTool.h"
#include "ui/tools/ZoomTool.h"

#include <QBitmap>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// A 320 x 240 picture at zoom 1 with the Zoom Tool current over a brush.
class ZoomToolTest : public ToolCanvas {
protected:
    ZoomToolTest()
        : ToolCanvas(filled(QSize(320, 240)), 1.0)
    {
        // The brush is installed first and the zoom tool over it, so the tests start with the zoom
        // tool current.
        EXPECT_TRUE(brush.installSlot());
        EXPECT_TRUE(zoom.installSlot());
    }

    // The signals emitted so far, as "in", "out" and "rect".
    QStringList emitted() const
    {
        // The names are grouped by signal, not by time: "in" comes before "out" even if it was
        // emitted later. The order between different signals cannot be checked with this list.
        QStringList names;
        for (int i = 0; i < ins.count(); ++i)
            names << "in";
        for (int i = 0; i < outs.count(); ++i)
            names << "out";
        for (int i = 0; i < rects.count(); ++i)
            names << "rect";
        return names;
    }
    // As the window system delivers it: with the modifiers held before the key event.
    void altKey(QEvent::Type type)
    {
        QKeyEvent key(type, Qt::Key_Alt, type == QEvent::KeyPress ? Qt::NoModifier : Qt::AltModifier);
        zoom.keyEvent(&key);
    }
    QPoint hotSpot() const { return zoom.cursor().hotSpot(); }
    // The three cursors share their hot spot and mask; their pictures tell them apart.
    QString picture() const
    {
        // Both pictures are brought to the same one-bit format, because images of different
        // formats do not compare as equal. A cursor matching none of the three gives "unknown",
        // which fails the comparison in the test.
        const QImage shown = zoom.cursor().bitmap().toImage().convertToFormat(QImage::Format_Mono);
        for (const char* name : {"zoomin", "zoomout", "zoomunavailable"}) {
            const QString path = QStringLiteral(":/images/curs_data_%1.png").arg(name);
            if (QBitmap(path).toImage().convertToFormat(QImage::Format_Mono) == shown)
                return name;
        }
        return "unknown";
    }

    QStringList log;
    RecordingTool brush{"Brush", &log};
    // The tool must be declared before the spies, which connect to it in their initialisers.
    ZoomTool zoom{testToolContext()};
    QSignalSpy ins{&zoom, &ZoomTool::zoomInSignal};
    QSignalSpy outs{&zoom, &ZoomTool::zoomOutSignal};
    QSignalSpy rects{&zoom, &ZoomTool::zoomToRectSignal};
};

TEST_F(ZoomToolTest, ClicksAndDoubleClicksCountTheirSteps)
{
    struct Case {
        const char* gesture;
        Qt::KeyboardModifiers keys;
        bool doubleClick;
        QStringList expected;
    };
    // A double click arrives as a full click followed by the double-click event. The click alone
    // accounts for one step, so the second part adds two steps in without Alt (1 + 2 = 3) but one
    // step out with Alt (1 + 1 = 2).
    const Case cases[] = {
        {"click", Qt::NoModifier, false, {"in"}},
        {"Alt click", Qt::AltModifier, false, {"out"}},
        {"double click", Qt::NoModifier, true, {"in", "in", "in"}},
        {"Alt double click", Qt::AltModifier, true, {"out", "out"}},
    };
    for (const Case& c : cases) {
        ins.clear();
        outs.clear();
        rects.clear();
        modifiers = c.keys;
        if (c.doubleClick)
            doubleClick({50, 50});
        else
            click({50, 50});
        EXPECT_EQ(emitted(), c.expected) << c.gesture;
    }
}

TEST_F(ZoomToolTest, TheZoomOutOfAnAltClickComesAtThePress)
{
    modifiers = Qt::AltModifier;
    press({50, 50});
    // The count is read while the button is still down; the release then adds nothing.
    EXPECT_EQ(outs.count(), 1);
    release({50, 50});
    EXPECT_EQ(emitted(), QStringList{"out"});
}

TEST_F(ZoomToolTest, AMarqueeZoomsToItsRectangleClippedToTheImage)
{
    struct Case {
        const char* gesture;
        QPointF from, via, to;
        QStringList expected;
        QRectF rect;
    };
    // The rectangle runs from the press to the release, cut at the 320 x 240 picture: from (300,
    // 200) to (400, 300) leaves 320 - 300 = 20 by 240 - 200 = 40. A drag that returns to its start
    // still reports a rectangle, of no size, while one wholly beside the picture reports nothing.
    const Case cases[] = {
        {"drag", {100, 100}, {200, 150}, {300, 200}, {"rect"}, {100, 100, 200, 100}},
        {"back to the start", {100, 100}, {150, 150}, {100, 100}, {"rect"}, {100, 100, 0, 0}},
        {"beyond the edge", {300, 200}, {350, 250}, {400, 300}, {"rect"}, {300, 200, 20, 40}},
        {"beside the image", {340, 10}, {360, 20}, {380, 30}, {}, {}},
    };
    for (const Case& c : cases) {
        ins.clear();
        outs.clear();
        rects.clear();
        press(c.from);
        move(c.via);
        // The marquee appears with the first move, even when the drag starts beside the image.
        EXPECT_NE(model()->zoomRect(), nullptr) << c.gesture;
        move(c.to);
        release(c.to);
        EXPECT_EQ(emitted(), c.expected) << c.gesture;
        // The last case emits nothing, and reading the first entry of an empty spy would be out of
        // range.
        if (!rects.isEmpty()) {
            EXPECT_EQ(rects.at(0).at(0).value<ImageRectF>(), c.rect) << c.gesture;
        }
        EXPECT_EQ(model()->zoomRect(), nullptr) << c.gesture;
    }
}

TEST_F(ZoomToolTest, EscapeDuringAMarqueeRemovesItAndTheReleaseDoesNothing)
{
    press({100, 100});
    move({150, 120});
    ASSERT_NE(model()->zoomRect(), nullptr);
    // Escape comes while the button is still down. It ends the marquee but not the tool, so the
    // release that follows reaches a tool with no drag to finish.
    zoom.escape();
    EXPECT_EQ(model()->zoomRect(), nullptr);
    EXPECT_EQ(GmTool::currentTool(), &zoom);
    release({150, 120});
    EXPECT_TRUE(emitted().isEmpty());
}

TEST_F(ZoomToolTest, LeavingTheToolRemovesTheMarquee)
{
    press({100, 100});
    move({150, 120});
    // The tool is left in the middle of a drag, with no release to clear the marquee.
    ASSERT_TRUE(brush.installSlot());
    EXPECT_EQ(model()->zoomRect(), nullptr);
}

TEST_F(ZoomToolTest, TheCursorFollowsTheAltKeyAndWhatTheNavigatorAllows)
{
    const QString zoomIn = "zoomin", zoomOut = "zoomout", unavailable = "zoomunavailable";
    EXPECT_EQ(picture(), zoomIn);
    altKey(QEvent::KeyPress);
    EXPECT_EQ(picture(), zoomOut);
    altKey(QEvent::KeyRelease);
    EXPECT_EQ(picture(), zoomIn);

    // A signal spy stores arguments as variants and needs their type registered, so this comes
    // before the spy is made.
    qRegisterMetaType<const QCursor*>();
    QSignalSpy cursors(model(), &GmModel::cursorChanged);
    zoom.zoomInEnabledSlot(false);
    EXPECT_EQ(picture(), unavailable);
    EXPECT_EQ(cursors.count(), 1);
    click({50, 50});
    EXPECT_TRUE(emitted().isEmpty()); // unavailable: the mouse does nothing

    altKey(QEvent::KeyPress); // zooming out is still possible
    EXPECT_EQ(picture(), zoomOut);
    // With Alt held and neither direction allowed, the cursor has nothing to offer.
    zoom.zoomOutEnabledSlot(false);
    EXPECT_EQ(picture(), unavailable);
    zoom.zoomInEnabledSlot(true); // even with Alt held
    EXPECT_EQ(picture(), zoomIn);
    zoom.zoomInEnabledSlot(false);
    zoom.zoomOutEnabledSlot(true); // even without Alt
    EXPECT_EQ(picture(), zoomOut);
    // Both directions are allowed again, but Alt is still down in the tool's view until the
    // release below.
    zoom.zoomInEnabledSlot(true);
    altKey(QEvent::KeyRelease); // the next Alt event matches the key again
    EXPECT_EQ(picture(), zoomIn);
    EXPECT_EQ(hotSpot(), QPoint(6, 6));
}

TEST_F(ZoomToolTest, AltDuringAMarqueeKeepsTheDragGoing)
{
    press({100, 100});
    move({150, 120});
    // Alt arrives here as a modifier on the remaining mouse events. The release must still finish
    // the marquee and not count as an Alt click, which would emit "out".
    modifiers = Qt::AltModifier;
    move({200, 150});
    release({200, 150});
    EXPECT_EQ(emitted(), QStringList{"rect"});
}

TEST_F(ZoomToolTest, ThePageButtonsAskForActualPixelsAndFitScreen)
{
    QSignalSpy actual(&zoom, &ZoomTool::actualPixelsSignal);
    QSignalSpy fit(&zoom, &ZoomTool::fitScreenSignal);
    const QList<QPushButton*> buttons = zoom.optionsPage()->findChildren<QPushButton*>();
    // The buttons are read by index in the order the page holds them, so the count must be right
    // before going on.
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->text(), "Actual Pixels");
    EXPECT_EQ(buttons[1]->text(), "Fit Screen");
    buttons[0]->click();
    buttons[1]->click();
    EXPECT_EQ(actual.count(), 1);
    EXPECT_EQ(fit.count(), 1);
    zoom.setZoomSliderValue(12);
    EXPECT_EQ(zoom.sliderValue(), 12);
}

} // namespace
