/*
 * Sends mouse, tablet, drag and context-menu events to the canvas of a shown image view and checks
 * what comes out: calls on the current tool in image pixels, signals of the view, or a menu. The
 * fixture fixes the geometry, so an image point is the canvas point minus (100, 50), divided by 2.
 * A recording tool keeps each call it receives, and the tests read that list. The tool must be
 * made after the view and installed before the events are sent.
 */
#include "support/DocumentFixture.h"
#include "support/ShownImageView.h"
#include "support/ModelTestSupport.h"
#include "support/RecordingTool.h"

#include "support/BoxPatch.h"
#include "model/ForcedEdge.h"
#include "ui/tools/NoTool.h"
#include "ui/views/GmZoomWidget.h"
#include "ui/views/ImageView.h"
#include "ui/views/TwWorkspace.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTabletEvent>
#include <QTimer>
#include <QUrl>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

using Call = RecordingTool::MouseCall;

// A 150 x 150 image shown at zoom 2 in a viewport of 500 x 400, so that the image's top-left
// corner lies at canvas (100, 50); one recording tool for the Workspace tab is current.
class CanvasInput : public DocumentFixture {
protected:
    CanvasInput()
    {
        view = showImageView(window, QSize(600, 500));
        EXPECT_NE(openFilled(QSize(150, 150), qRgb(40, 160, 90)), nullptr);
        // Tools made after the view follow its tabs.
        tool = std::make_unique<RecordingTool>("Brush", &log);
        EXPECT_TRUE(tool->installSlot());

        const QSize wanted(500, 400);
        // The window is grown or shrunk by what the viewport lacks, since the parts around the
        // viewport keep an unknown share of the window. At zoom 2 the image is 300 x 300, and
        // centring it gives (500 - 300) / 2 = 100 and (400 - 300) / 2 = 50.
        window.resize(window.size() + wanted - workspace()->viewport()->size());
        EXPECT_TRUE(QTest::qWaitFor([&] { return workspace()->viewport()->size() == wanted; }))
            << workspace()->viewport()->width() << " x " << workspace()->viewport()->height();
        view->zoomToSlot(2.0);
        // Layout and zoom may take effect after the calls return, so the fixture waits for the
        // corner that the tests' coordinates rely on.
        EXPECT_TRUE(QTest::qWaitFor([&] { return canvas()->imageRect().topLeft() == QPoint(100, 50); }))
            << canvas()->imageRect().x() << ", " << canvas()->imageRect().y();
    }

    TwWorkspace* workspace() const { return view->workspace(); }
    GmZoomWidget* canvas() const { return workspace()->canvas(); }

    void sendDoubleClick(QPoint at) const
    {
        // Sends the double-click event alone, without the press and release before it, so that a
        // test can choose where the earlier press was.
        QMouseEvent event(QEvent::MouseButtonDblClick, at, canvas()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas(), &event);
    }
    // The operations the tool received, in order.
    std::string operations() const
    {
        // Joins the names into a standard string, which a failed comparison prints as readable
        // text.
        QStringList names;
        for (const Call& call : tool->mouseCalls)
            names.append(call.operation);
        return names.join(' ').toStdString();
    }

    QWidget window;
    ImageView* view;
    QStringList log;
    // Declared last and so destroyed first, while the log it writes to still exists.
    std::unique_ptr<RecordingTool> tool;
};

TEST_F(CanvasInput, MouseEventsReachTheToolInImagePixels)
{
    ASSERT_DOUBLE_EQ(canvas()->zoom(), 2.0);
    QTest::mousePress(canvas(), Qt::LeftButton, {}, QPoint(110, 60));
    QTest::mouseMove(canvas(), QPoint(111, 63));
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, QPoint(96, 40)); // outside the image

    ASSERT_EQ(operations(), "press move release");
    // Canvas (110, 60) gives (110 - 100) / 2 = 5 and (60 - 50) / 2 = 5. The release at (96, 40)
    // gives -2 and -5: points outside the image are passed on as they are, not clamped to its
    // edge.
    EXPECT_EQ(tool->mouseCalls[0].point, QPointF(5.0, 5.0));
    EXPECT_EQ(tool->mouseCalls[1].point, QPointF(5.5, 6.5)); // not snapped to image pixels
    EXPECT_EQ(tool->mouseCalls[2].point, QPointF(-2.0, -5.0));
    EXPECT_EQ(tool->mouseState(), GmTool::Released);
    EXPECT_EQ(tool->previousMouseState(), GmTool::Dragging);
}

TEST_F(CanvasInput, AToolThatMayNotActReceivesNothing)
{
    // One full gesture is four events: press, move, release and double click. The last check of
    // the test counts on that number.
    const auto gesture = [&] {
        QTest::mousePress(canvas(), Qt::LeftButton, {}, QPoint(120, 70));
        QTest::mouseMove(canvas(), QPoint(130, 80));
        QTest::mouseRelease(canvas(), Qt::LeftButton, {}, QPoint(130, 80));
        sendDoubleClick(QPoint(130, 80));
    };

    tool->enabled = false;
    gesture();
    EXPECT_TRUE(tool->mouseCalls.isEmpty());
    // The refused press must not change the state either, or the tool would seem to be in the
    // middle of a gesture once enabled.
    EXPECT_EQ(tool->mouseState(), GmTool::Released);

    tool->enabled = true;
    view->sourceAction()->trigger(); // a Workspace-only tool on the Source tab
    ASSERT_EQ(view->currentViewTab(), ImageView::Source);
    gesture();
    EXPECT_TRUE(tool->mouseCalls.isEmpty());

    // A tool made with 7 here stays usable on the Source tab: installing it leaves the tab alone,
    // and the same gesture now arrives in full.
    RecordingTool everywhere("Hand", &log, 7);
    ASSERT_TRUE(everywhere.installSlot());
    EXPECT_EQ(view->currentViewTab(), ImageView::Source);
    gesture();
    EXPECT_EQ(everywhere.mouseCalls.size(), 4);
}

TEST_F(CanvasInput, ADoubleClickAwayFromThePressIsANewPress)
{
    // The limit is read from the application, as it may differ between platforms.
    const int distance = QApplication::startDragDistance();
    const QPoint first(150, 100);
    // The limit itself already counts as away, and one pixel less does not. The third case splits
    // the limit over both axes: with a limit of 10 it is (5, 5), which adds up to 10 although the
    // straight line is only about 7.1, so it is a press.
    struct Case {
        QPoint offset;
        const char* arrives;
    } cases[] = {
        {QPoint(distance, 0), "press"},
        {QPoint(0, -distance), "press"},
        {QPoint(distance / 2, distance - distance / 2), "press"}, // counted along the axes
        {QPoint(distance - 1, 0), "doubleClick"},
        {QPoint(0, 0), "doubleClick"},
    };
    for (const Case& c : cases) {
        tool->mouseCalls.clear();
        QTest::mousePress(canvas(), Qt::LeftButton, {}, first);
        QTest::mouseRelease(canvas(), Qt::LeftButton, {}, first);
        sendDoubleClick(first + c.offset);
        // The first two calls are the ordinary press and release; the third is the one under test,
        // and reading it needs this count.
        ASSERT_EQ(tool->mouseCalls.size(), 3) << c.arrives;
        const Call& second = tool->mouseCalls[2];
        EXPECT_EQ(second.operation.toStdString(), c.arrives) << c.offset.x() << "," << c.offset.y();
        EXPECT_EQ(second.point, canvas()->toImagePoint(first + c.offset));
        EXPECT_EQ(second.button, Qt::LeftButton);
        // The event type handed to the tool is changed along with the operation, so a tool looking
        // at either sees a plain press.
        EXPECT_EQ(second.eventType, QString(c.arrives) == "press" ? QEvent::MouseButtonPress
                                                                   : QEvent::MouseButtonDblClick);
        // Either way the button counts as down, and no release follows in this loop.
        EXPECT_EQ(tool->mouseState(), GmTool::Pressed);
    }

    // A right press elsewhere leaves the distance measured from the last left press.
    tool->mouseCalls.clear();
    QTest::mousePress(canvas(), Qt::LeftButton, {}, first);
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, first);
    // If this press moved the reference point, the double click would be 51 + 40 = 91 pixels away
    // with a limit of 10 and would arrive as a press.
    QTest::mousePress(canvas(), Qt::RightButton, {}, first + QPoint(60, 40));
    QTest::mouseRelease(canvas(), Qt::RightButton, {}, first + QPoint(60, 40));
    sendDoubleClick(first + QPoint(distance - 1, 0));
    EXPECT_EQ(operations(), "press release press release doubleClick");
}

TEST_F(CanvasInput, TheCanvasShowsTheCursorOfTheCurrentTool)
{
    class CrossTool : public RecordingTool {
    public:
        using RecordingTool::RecordingTool;
        QCursor cursor() const override { return Qt::CrossCursor; }
    };
    CrossTool cross("Cross", &log);
    // Installing the tool is enough for the canvas to take its cursor; no signal is emitted by the
    // test up to here.
    ASSERT_TRUE(cross.installSlot());
    EXPECT_EQ(canvas()->cursor().shape(), Qt::CrossCursor);

    const QCursor busy(Qt::BusyCursor);
    emit GmModel::instance()->cursorChanged(&busy);
    EXPECT_EQ(canvas()->cursor().shape(), Qt::BusyCursor);
    // A null cursor is ignored and the last one stays.
    emit GmModel::instance()->cursorChanged(nullptr);
    EXPECT_EQ(canvas()->cursor().shape(), Qt::BusyCursor);
}

TEST_F(CanvasInput, TabletEventsAreLeftForTheMouseEventsMadeFromThem)
{
    QTabletEvent pen(QEvent::TabletPress, QPointingDevice::primaryPointingDevice(), QPointF(120, 70),
                     canvas()->mapToGlobal(QPointF(120, 70)), 0.6, 0, 0, 0, 0, 0, Qt::NoModifier, Qt::LeftButton,
                     Qt::LeftButton);
    // The event starts out accepted, so finding it ignored afterwards shows that the canvas
    // refused it. Qt makes mouse events from a tablet event that nobody accepts; accepting it here
    // would leave a pen without effect on the tools.
    pen.accept();
    QApplication::sendEvent(canvas(), &pen);
    EXPECT_FALSE(pen.isAccepted());
    EXPECT_TRUE(tool->mouseCalls.isEmpty());
}

// Drops of one existing file are taken; anything else is refused.
TEST_F(CanvasInput, OneDroppedFileIsLoadedAndAnythingElseRefused)
{
    const QString folder = IsolatedUserFolders::root() + "/tmp";
    const QString image = folder + "/document.png"; // the file the fixture opened
    const QString other = folder + "/other.png";
    // The second file really exists, so the drop of two files is refused for their number and not
    // because one is missing.
    ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(other));
    QSignalSpy loaded(view, &ImageView::loadFile);

    // The accepted path takes a detour through "..", to show that the name passed on is cleaned:
    // "/tmp/../tmp/document.png" ends as "/tmp/document.png".
    struct Case {
        const char* what;
        QList<QUrl> urls;
        bool taken;
    } cases[] = {
        {"one image file", {QUrl::fromLocalFile(folder + "/../tmp/document.png")}, true},
        {"a folder", {QUrl::fromLocalFile(folder)}, false},
        {"two files", {QUrl::fromLocalFile(image), QUrl::fromLocalFile(other)}, false},
        {"a remote address", {QUrl("https://example.com/document.png")}, false},
        {"a missing file", {QUrl::fromLocalFile(folder + "/missing.png")}, false},
        {"no address", {}, false},
    };
    for (const Case& c : cases) {
        QMimeData data;
        // The case without addresses carries the path of an existing image as plain text, which
        // must not be taken for a file.
        if (!c.urls.isEmpty())
            data.setUrls(c.urls);
        else
            data.setText(image);
        QDragEnterEvent enter(QPoint(120, 70), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas(), &enter);
        EXPECT_EQ(enter.isAccepted(), c.taken) << c.what;
        // The drop is sent even when the drag was refused, so the drop handler has to make the
        // same decision on its own.
        QDropEvent drop(QPointF(120, 70), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas(), &drop);
        EXPECT_EQ(drop.isAccepted(), c.taken) << c.what;
    }
    // One signal after six cases: the refused drops load nothing, and entering the canvas with a
    // good file does not load it yet.
    ASSERT_EQ(loaded.count(), 1);
    EXPECT_EQ(loaded.first().first().toString(), QDir::cleanPath(image));
}

// A target that is neither a patch nor a forced edge, for the case in which the menu finds nothing
// to offer.
class OtherTarget : public ArrowTarget {
public:
    Shape* shape() override { return nullptr; }
    GmRegion* asRegion() override { return nullptr; }
    ForcedEdge* asForcedEdge() override { return nullptr; }
    void activate() override {}
    void shapeEdited() override {}
    bool isActive() const override { return false; }
    void beginInEngine() override {}
    QVariant toVariant() const override { return {}; }
};

// A null entry in the list stands for a separator and is written as "-".
QStringList entryTexts(const QList<QAction*>& entries)
{
    QStringList texts;
    for (const QAction* entry : entries)
        texts.append(entry ? entry->text() : "-");
    return texts;
}

TEST_F(CanvasInput, TheContextMenuOffersWhatFitsTheActiveTarget)
{
    BoxPatch patch(QRectF(10, 10, 20, 20));
    ForcedEdge edge(QPointF(12, 12), 3);
    OtherTarget other;
    // The entries are asked for directly, with the target as an argument, so no menu opens and no
    // target has to be active in the model.
    EXPECT_EQ(entryTexts(GmZoomWidget::contextMenuActions(*GmModel::instance(), &patch)),
              QStringList({"Auto-Fill Patch with &Keep", "Auto-Fill Patch with &Delete", "Preview Cut-out in Patch",
                           "-", "Delete Patch", "Erase Mask in Patch", "Protect Patch"}));
    EXPECT_EQ(entryTexts(GmZoomWidget::contextMenuActions(*GmModel::instance(), &edge)),
              QStringList({"Delete Forced Edge"}));
    EXPECT_TRUE(GmZoomWidget::contextMenuActions(*GmModel::instance(), &other).isEmpty());
}

TEST_F(CanvasInput, ARightClickActivatesTheTargetThereOnlyOnTheWorkspaceTab)
{
    QSignalSpy activate(view, &ImageView::activateArrowTargetAt);
    const auto rightClick = [&] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(130, 90), canvas()->mapToGlobal(QPoint(130, 90)));
        QApplication::sendEvent(canvas(), &event);
    };

    rightClick();
    ASSERT_EQ(activate.count(), 1);
    // Canvas (130, 90) is image point ((130 - 100) / 2, (90 - 50) / 2) = (15, 20).
    EXPECT_EQ(activate.first().first().value<ImagePointF>(), QPointF(15.0, 20.0));

    view->cutoutAction()->trigger();
    rightClick();
    view->sourceAction()->trigger();
    rightClick();
    // Still the one signal from the Workspace tab: the right clicks on the Cut-out and Source tabs
    // added none.
    EXPECT_EQ(activate.count(), 1);
}

TEST_F(CanvasInput, TheContextMenuOfAnActivePatchRunsUntilClosed)
{
    BoxPatch patch(QRectF(10, 10, 20, 20));
    GmModelTestAccess::setActiveTarget(&patch, nullptr);
    QStringList shown;
    // The menu runs its own event loop inside the sendEvent call below, so the inspection must be
    // queued beforehand. It runs once that loop turns, and closing the menu lets the call return;
    // without it the test would hang. If no menu is up, `shown` stays empty and the final
    // comparison fails.
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            EXPECT_EQ(menu->parentWidget(), nullptr);
            for (const QAction* action : menu->actions())
                shown.append(action->isSeparator() ? "-" : action->text());
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(130, 90), canvas()->mapToGlobal(QPoint(130, 90)));
    QApplication::sendEvent(canvas(), &event);
    // The patch is a local object, so the model must let go of it before the test ends.
    GmModelTestAccess::setActiveTarget(nullptr, nullptr);

    EXPECT_EQ(shown.join(", ").toStdString(), "Auto-Fill Patch with &Keep, Auto-Fill Patch with &Delete, "
                                              "Preview Cut-out in Patch, -, Delete Patch, Erase Mask in Patch, "
                                              "Protect Patch");
}

} // namespace
