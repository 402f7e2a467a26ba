// The document as a project tree and back, through the real engine.
#include "support/DocumentFixture.h"
#include "support/ModelTestSupport.h"
#include "support/SessionLogCapture.h"
#include "support/RectPatches.h"
#include "ScriptedWindow.h"

#include "io/ProjectFile.h"
#include "model/BlendOpts.h"
#include "model/ForcedEdge.h"
#include "model/GmStatusArray.h"
#include "model/RectRegion.h"
#include "model/LorimatThread.h"
#include "model/commands/UndoCommands.h"

#include <utility>

namespace {

// Builds a status mask with one byte per pixel, all unassigned except one Keep pixel. That single
// mark lets a test tell a restored mask from a fresh one and shows that its position survived. The
// point must lie inside the size, because scanLine(y)[x] is written without a check.
QImage statusesWithKeepAt(QSize size, QPoint keep)
{
    QImage image(size, QImage::Format_Indexed8);
    image.setColorCount(256);
    image.fill(LmStatusUnassigned);
    image.scanLine(keep.y())[keep.x()] = LmStatusKeep;
    return image;
}

// The tests here share one round trip: open a document, change it, take its tree with
// saveAndClose(), edit that tree as a map, hand it to fromVariant(), then drain before reading
// results. Without the drain, the checks could run before the queued engine commands have
// finished.
class GmModelProjectTree : public DocumentFixture {
protected:
    // The tree of the open document, and the document closed as the project loader closes it.
    QVariant saveAndClose()
    {
        // The tree must be taken while the image is still open. The drain after closing lets
        // pending commands finish, so a following load starts with none left over. It uses EXPECT
        // because ASSERT returns without a value and will not compile in a function that returns
        // one.
        const QVariant tree = model()->toVariant();
        model()->closeImage();
        EXPECT_TRUE(drain());
        return tree;
    }

    // Loading creates new region objects, so pointers from before the save are useless for
    // comparison. The bounding rectangles, in list order, identify the patches instead.
    QList<QRectF> regionRects() const
    {
        QList<QRectF> rects;
        for (GmRegion* region : model()->regions())
            rects.append(region->shape()->boundingRect());
        return rects;
    }

    ScriptedWindow window;
};

TEST_F(GmModelProjectTree, StatusesSettingsImagesAndTargetsComeBackWithNothingActive)
{
    QImage pixels(48, 32, QImage::Format_ARGB32);
    // The factors keep channels within a byte, at most 47 * 5 = 235 and 31 * 7 = 217, so nothing
    // wraps and no two pixels share a colour.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            pixels.setPixel(x, y, qRgba(x * 5, y * 7, 90, 255));
    ASSERT_TRUE(openPixels(pixels));
    model()->statusArray()->restoreStatuses(statusesWithKeepAt({48, 32}, {5, 3}));
    model()->blending()->bos_.autoBlueWidthF_ = 1.5f;
    model()->blending()->bos_.isChoices_ = true;
    ASSERT_TRUE(drain());
    // Patches A, B, C, then B activated: the list is A, C, B.
    const QRectF a(1, 1, 4, 4), b(10, 1, 4, 4), c(20, 1, 4, 4);
    finishedRectPatch(a);
    RectRegion* patchB = finishedRectPatch(b);
    finishedRectPatch(c);
    patchB->activate();
    patchB->setProtected(true);
    // The edge runs along pixel row 20, from x 3.5 to 33.5 and 5 wide, well below the patches,
    // which end at y = 5. Pixel (10, 20), checked after loading, therefore lies on the edge and on
    // no patch.
    auto* edge = new ForcedEdge(QPointF(3.5, 20.5), 5);
    edge->polygon().addVertex(QPointF(33.5, 20.5));
    model()->addForcedEdge(edge);
    edge->beginInEngine();
    ASSERT_TRUE(drain());
    // Both snapshots are taken after the drain and before closing, as the reference for the
    // comparisons after loading.
    const QVariant blending = model()->blending()->toVariant();
    const QVariantMap source = model()->sourceImage()->toVariant();

    QVariantMap tree = saveAndClose().toMap();
    const QVariantList stored = tree.value(TwProjectTree::targets).toList();
    ASSERT_EQ(stored.size(), 4);
    EXPECT_EQ(stored.last().toMap().value("type"), ForcedEdge::kType) << "the patches first, then the edges";
    // A QVariantMap returns its keys sorted, so the expected list is alphabetical. The comparison
    // is exact: a key added to the tree must be added here too.
    EXPECT_EQ(tree.keys(), (QStringList{"arrowTargetList", "blendImg_", "imageBlendage_", "imageSmeg_",
                                        "resolution_", "segImg_", "statusArray_"}));
    // A target of a type nobody makes is skipped; the others load.
    QVariantList targets = tree.value(TwProjectTree::targets).toList();
    // The list becomes A, type 77, a string, C, B, edge. With the bad entries in the middle, a
    // loader that gave up at the first one would lose C, B and the edge.
    targets.insert(1, QVariantMap{{"type", 77}});
    targets.insert(2, QString("no map"));
    tree.insert(TwProjectTree::targets, targets);

    QSignalSpy resolutionChanges(model(), &GmModel::resolutionChanged);
    model()->fromVariant(tree);
    ASSERT_TRUE(drain());
    EXPECT_EQ(regionRects(), (QList<QRectF>{a, c, b}));
    ASSERT_EQ(model()->forcedEdges().size(), 1);
    EXPECT_EQ(model()->forcedEdges()[0]->polygon().qpoly(), QPolygonF({QPointF(3.5, 20.5), QPointF(33.5, 20.5)}));
    EXPECT_EQ(model()->forcedEdges()[0]->width(), 5);
    EXPECT_EQ(model()->regions()[2]->isProtected(), true);
    EXPECT_EQ(model()->regions()[0]->isProtected(), false);
    for (GmRegion* region : model()->regions())
        EXPECT_NE(region->segmentation().session(), nullptr) << "every patch is back in the engine";
    // Pixel (11, 2) lies in patch B, which is protected. Only the one bit is compared, since the
    // status byte also carries a class.
    EXPECT_EQ(model()->statusArray()->statusAt({11, 2}) & LmStatusProtected, LmStatusProtected);
    EXPECT_EQ(model()->statusArray()->statusAt({10, 20}) & LmStatusForcedEdge, LmStatusForcedEdge);
    EXPECT_EQ(model()->activeRegion(), nullptr);
    EXPECT_EQ(model()->activeForcedEdge(), nullptr);
    EXPECT_EQ(resolutionChanges.count(), 0) << "the stored divisor is the current one";
    // Patch A covers columns 1 to 4, so (5, 3) is just outside it and the byte must equal Keep
    // exactly, with no extra bits.
    EXPECT_EQ(model()->statusArray()->statusAt({5, 3}), LmStatusKeep);
    EXPECT_EQ(model()->statusArray()->statusAt({6, 3}), LmStatusUnassigned);
    EXPECT_EQ(model()->blending()->toVariant(), blending);
    EXPECT_TRUE(model()->segmentation()->ownAnalysis());
    EXPECT_EQ(model()->sourceImage()->toVariant(), source);
    EXPECT_EQ(model()->outputImage()->displayImage().size(), QSize(48, 32));
}

TEST_F(GmModelProjectTree, StoredValuesThatDoNotFitAreLeftOut)
{
    ASSERT_TRUE(openFilled({40, 30}, qRgb(10, 200, 30)));
    const QVariantMap saved = saveAndClose().toMap();

    struct Case {
        const char* name;
        QVariant resolution;
        QImage statuses;
        int expectedResolution;
        bool statusesKept;
    };
    const QImage fitting = statusesWithKeepAt({20, 15}, {2, 2}); // the working size at divisor 2
    // The order matters, because the divisor outlives closeImage(). The first case sets 2, which
    // is the "current one" that divisors 0 and 3 then leave in place; moved to the front, those
    // cases would expect something else.
    const QList<Case> cases{
        {"fitting statuses at divisor 2", 2, fitting, 2, true},
        {"divisor 0 keeps the current one", 0, QImage(), 2, false},
        {"divisor 3 keeps the current one", 3, QImage(), 2, false},
        {"statuses of the full size at divisor 2", 2, statusesWithKeepAt({40, 30}, {2, 2}), 2, false},
        {"statuses of four bytes a pixel", 2, fitting.convertToFormat(QImage::Format_ARGB32), 2, false},
        {"divisor 1 with its own size", 1, statusesWithKeepAt({40, 30}, {2, 2}), 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case edits its own copy of the saved tree, so no replaced value leaks into the next
        // one.
        QVariantMap tree = saved;
        tree.insert(TwProjectTree::resolution, c.resolution);
        tree.insert(TwProjectTree::statusImage, c.statuses);
        const SessionLogCapture log;
        model()->fromVariant(tree);
        ASSERT_TRUE(drain());
        EXPECT_EQ(model()->resolution(), c.expectedResolution);
        EXPECT_EQ(model()->statusArray()->statusAt({2, 2}), c.statusesKept ? LmStatusKeep : LmStatusUnassigned);
        // The message is expected just when statuses were stored and refused, as with the
        // full-size and the four-byte images. A null image counts as nothing stored and must load
        // silently.
        EXPECT_EQ(log.text().contains("do not fit"), !c.statuses.isNull() && !c.statusesKept);
        model()->closeImage();
        ASSERT_TRUE(drain());
    }
}

TEST_F(GmModelProjectTree, TheHostsImagesStayAndTakeTheRest)
{
    window.setLaunchMode(2);
    ASSERT_TRUE(openFilled({30, 20}, qRgb(200, 100, 50)));
    const TwSourceImage* handedOver = model()->sourceImage();
    const TwSourceImage* handedOverOutput = model()->outputImage();
    model()->statusArray()->restoreStatuses(statusesWithKeepAt({30, 20}, {7, 4}));
    ASSERT_TRUE(drain());
    QVariantMap tree = saveAndClose().toMap();
    // Images in the tree are ignored in the host's modes.
    tree.insert(TwProjectTree::sourceImage, QVariantMap());

    model()->fromVariant(tree);
    ASSERT_TRUE(drain());
    // Pointers are compared, not contents: the very objects present before the save must still be
    // in use after closing and loading, although the tree's source entry is now an empty map.
    EXPECT_EQ(model()->sourceImage(), handedOver);
    EXPECT_EQ(model()->outputImage(), handedOverOutput);
    EXPECT_EQ(model()->statusArray()->statusAt({7, 4}), LmStatusKeep);
    window.setLaunchMode(0); // the fixture's close frees them as stand-alone
}

TEST_F(GmModelProjectTree, TheLoadedStatusesAreWhereTheUndoHistoryStarts)
{
    ASSERT_TRUE(openFilled({30, 20}, qRgb(200, 100, 50)));
    model()->statusArray()->restoreStatuses(statusesWithKeepAt({30, 20}, {7, 4}));
    ASSERT_TRUE(drain());
    const QVariantMap tree = saveAndClose().toMap();

    QList<std::pair<uint32_t, uint32_t>> counts;
    // This object is the connection's context. Declared after counts, it is destroyed first, which
    // cuts the connection before the list that the lambda writes to goes away.
    QObject receiver;
    QObject::connect(model(), &GmModel::lmUndoStackChanged, &receiver,
                     [&](uint32_t undo, uint32_t redo) { counts.append({undo, redo}); });
    model()->fromVariant(tree);
    ASSERT_TRUE(drain());
    // Calling last() on an empty list is invalid, so the test must stop here if no count arrived.
    // Only the final pair matters, as loading may announce others on the way.
    ASSERT_FALSE(counts.isEmpty());
    EXPECT_EQ(counts.last(), std::make_pair(0u, 0u)) << "nothing to undo right after loading";

    // An Undo asked for all the same (its action is disabled) takes nothing of the loaded mask.
    submitToCommandThread(new LmCmdUndo(model()));
    ASSERT_TRUE(drain());
    EXPECT_EQ(model()->statusArray()->statusAt({7, 4}), LmStatusKeep);
}

} // namespace
