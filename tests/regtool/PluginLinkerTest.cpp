/*
 * Checks where PluginLinker puts the link to the bundle, what it removes first and what it
 * reports, using real folders and symlinks in a temporary tree. Tests arrange a folder, call the
 * fixture's makeLink with a mode, and compare the link path, the two report channels and a
 * snapshot of the tree. InstallationFolder mode clears old links below the folder and picks a
 * filter folder; PlainFolder mode links straight into the folder given. The report channels add up
 * over calls within a test, while the link path starts afresh.
 */
#include "TreeSnapshot.h"

#include "regtool/PluginLinker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {

const QString LinkName = "Tarnwick 3.plugin";

// A temporary tree with the bundle "Bundles/Tarnwick 3.plugin" and an empty plug-ins
// folder, linked with the real system calls. Runs as any user: every failure below comes
// from an entry in the way, not from file modes.
class LinkTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // Made absolute, not canonical: canonicalFilePath gives an empty string for a path that
        // does not exist, and the bundle is made on the next line. Links are later compared with
        // this exact text.
        bundle = QFileInfo(root.filePath("Bundles/" + LinkName)).absoluteFilePath();
        ASSERT_TRUE(QDir().mkpath(bundle + "/Contents"));
        plugins = inRoot("Plug-Ins");
        ASSERT_TRUE(QDir().mkpath(plugins));
    }

    // A path in the tree, canonical as the link making reports it.
    QString inRoot(const QString& relative) const
    {
        return QFileInfo(root.path()).canonicalFilePath() + '/' + relative;
    }

    // Makes `base` and the folders `relatives` inside it.
    void makeFolders(const QString& base, const QStringList& relatives)
    {
        // With no `relatives` this makes just `base`. A failed assertion leaves this helper, not
        // the test that called it.
        ASSERT_TRUE(QDir().mkpath(base));
        for (const QString& relative : relatives)
            ASSERT_TRUE(QDir().mkpath(base + '/' + relative));
    }

    bool makeLink(int mode, const QString& folder)
    {
        // Cleared so that an empty path after a failure shows that this call set none, and not
        // that an earlier value was left.
        linkPath.clear();
        // Both callbacks append to the fixture: `output` collects the text of failures, and `logs`
        // gets one entry per call of the log callback.
        const PluginLinker linker(
            bundle, [this](const QByteArray& text) { output += text; },
            [this](const QString& log) { logs << log; });
        return linker.makeLink(mode, folder, linkPath);
    }

    QTemporaryDir root;
    QString bundle;
    QString plugins;
    QByteArray output;
    QStringList logs;
    QString linkPath;
};

TEST_F(LinkTree, RemovesOldLinksBelowAnInstallationThenLinksIntoFilters)
{
    // "Other/Deep" shows that the removal goes down more than one level and is not limited to
    // filter folders.
    makeFolders(plugins, {"Filters", "Other/Deep", "Stale"});
    makeSymlink(bundle, plugins + "/Filters/" + LinkName);
    makeSymlink(bundle, plugins + "/Other/Deep/" + LinkName);
    // A dangling old link is not found by the existence test and stays.
    makeSymlink(inRoot("gone"), plugins + "/Stale/" + LinkName);

    ASSERT_TRUE(makeLink(PluginLinker::InstallationFolder, plugins));

    // Both removals arrive as one log entry with a line for each, not as two entries.
    EXPECT_EQ(logs, QStringList({"Removed " + plugins + "/Filters/" + LinkName + "\nRemoved " + plugins +
                                 "/Other/Deep/" + LinkName + "\n"}));
    EXPECT_EQ(linkPath, plugins + "/Filters/" + LinkName);
    // The link in "Filters" is the new one, since the old one was removed before linking.
    // "Other/Deep" stays as an empty folder.
    EXPECT_EQ(treeSnapshot(plugins), QStringList({"Filters/", "Filters/" + LinkName + " -> " + bundle, "Other/",
                                                  "Other/Deep/", "Stale/",
                                                  "Stale/" + LinkName + " -> " + inRoot("gone")}));
    EXPECT_EQ(output, QByteArray());
}

TEST_F(LinkTree, PlacesTheLinkInTheFirstFilterFolderOfTheInstallation)
{
    // The first four rows drop the leading name one at a time, which shows the order Filters,
    // Filter, Filtres, Osgrove. With no candidate at all, "Osgrove" is created.
    const struct {
        QStringList folders;
        QString linkFolder;
    } cases[] = {
        {{"Filters", "Filter", "Filtres", "Osgrove"}, "Filters"},
        {{"Filter", "Filtres", "Osgrove"}, "Filter"},
        {{"Filtres", "Osgrove"}, "Filtres"},
        {{"Osgrove"}, "Osgrove"},
        {{"Filters", "Adobe Photoshop Only/Filtres", "Adobe Photoshop Only/Osgrove"},
         "Adobe Photoshop Only/Filtres"},
        // "Adobe Photoshop Only" is entered whenever it exists, even without filter folders.
        {{"Filters", "Adobe Photoshop Only"}, "Adobe Photoshop Only/Osgrove"},
        {{}, "Osgrove"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.linkFolder.toStdString() + " from " + c.folders.join(", ").toStdString());
        // A new installation for each case, so folders and links of earlier rows cannot affect the
        // choice.
        const QString installation = inRoot(QString("Installation %1").arg(index++));
        makeFolders(installation, c.folders);
        ASSERT_TRUE(makeLink(PluginLinker::InstallationFolder, installation));
        EXPECT_EQ(linkPath, installation + '/' + c.linkFolder + '/' + LinkName);
        EXPECT_EQ(linkTarget(linkPath), bundle);
        // The snapshot writes a symlink as "path -> target", so this filter keeps the links and
        // leaves out folders and files.
        const QStringList links = treeSnapshot(installation).filter(" -> ");
        EXPECT_EQ(links.size(), 1) << links.join('\n').toStdString();
    }
}

TEST_F(LinkTree, MakesOsgroveWithMode0755WhateverTheCreationMask)
{
    // This mask would cut a plain mkdir with 0755 down to 0700, so the expected mode needs more
    // than the creation call.
    const mode_t previous = ::umask(077);
    const bool made = makeLink(PluginLinker::InstallationFolder, plugins);
    ::umask(previous);

    // Asserted after the mask is restored: a failed ASSERT returns at once, and the mask holds for
    // the whole process.
    ASSERT_TRUE(made);
    struct stat status {};
    // lstat looks at the entry itself, so a symlink to a folder would not pass as the folder.
    ASSERT_EQ(::lstat(QFile::encodeName(plugins + "/Osgrove").constData(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    // 07777 also covers the set-id and sticky bits, which must be off.
    EXPECT_EQ(status.st_mode & 07777, 0755u);
}

TEST_F(LinkTree, AFileNamedOsgroveInTheWayFailsTheLink)
{
    // The installation has no filter folder, so the linker has to make "Osgrove" and meets this
    // file.
    QFile blocker(plugins + "/Osgrove");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EXPECT_FALSE(makeLink(PluginLinker::InstallationFolder, plugins));

    EXPECT_EQ(output, "Failed to make directory [" + QFile::encodeName(plugins) + "/Osgrove]\n");
    EXPECT_TRUE(linkPath.isEmpty());
    // The file in the way is left as it was.
    EXPECT_EQ(treeSnapshot(plugins), QStringList({"Osgrove"}));
}

TEST_F(LinkTree, AFolderAtTheLinkPathIsScannedButNeverLinkedInto)
{
    // A real folder holds the place of the link, with an old link one level further down.
    const QString inTheWay = plugins + "/Filters/" + LinkName;
    makeFolders(inTheWay, {"Contents"});
    makeSymlink(bundle, inTheWay + '/' + LinkName);

    EXPECT_FALSE(makeLink(PluginLinker::InstallationFolder, plugins));

    // The folder itself cannot be removed, which is logged first; the scan then still goes into it
    // and removes the old link there.
    EXPECT_EQ(logs, QStringList({"Failed to remove " + inTheWay + "\nRemoved " + inTheWay + '/' + LinkName + "\n"}));
    // The link is refused with EISDIR instead of being placed inside the folder, where it would
    // carry the same name.
    EXPECT_EQ(output, "Make link status: " + QByteArray::number(EISDIR) + " (" + std::strerror(EISDIR) + ")\n");
    EXPECT_EQ(treeSnapshot(plugins), QStringList({"Filters/", "Filters/" + LinkName + "/",
                                                  "Filters/" + LinkName + "/Contents/"}));
    EXPECT_TRUE(treeSnapshot(bundle).filter(LinkName).isEmpty());
}

TEST_F(LinkTree, NeverScansOrLinksThroughASymlinkedSubFolder)
{
    // "Filters" and "Adobe Photoshop Only" lead out of the installation; each outside folder
    // holds what the link making would otherwise remove or link into.
    const QString outside = inRoot("Outside");
    makeFolders(outside, {"Filters", "Photoshop Only/Filters"});
    makeSymlink(bundle, outside + "/Filters/" + LinkName);
    makeSymlink(outside + "/Filters", plugins + "/Filters");
    makeSymlink(outside + "/Photoshop Only", plugins + "/Adobe Photoshop Only");
    const QStringList outsideBefore = treeSnapshot(outside);

    ASSERT_TRUE(makeLink(PluginLinker::InstallationFolder, plugins));

    // Following either symlink would have removed the old link outside or added a new one there.
    EXPECT_EQ(treeSnapshot(outside), outsideBefore);
    EXPECT_TRUE(logs.isEmpty());
    // Both symlinked names are passed over as candidates, so the choice falls through to a new
    // "Osgrove".
    EXPECT_EQ(linkPath, plugins + "/Osgrove/" + LinkName);
    EXPECT_EQ(linkTarget(linkPath), bundle);

    // A symlinked "Osgrove" is refused too: it cannot be entered and is not replaced.
    const QString second = inRoot("Second");
    makeFolders(second, {});
    makeSymlink(outside + "/Filters", second + "/Osgrove");
    EXPECT_FALSE(makeLink(PluginLinker::InstallationFolder, second));
    // Compares the end alone, because `output` may hold text from the call before.
    EXPECT_TRUE(output.endsWith("Failed to make directory [" + QFile::encodeName(second) + "/Osgrove]\n"));
    EXPECT_EQ(treeSnapshot(outside), outsideBefore);
}

TEST_F(LinkTree, APlainFolderGetsTheLinkDirectlyInPlaceOfAFileOrLink)
{
    const QString custom = inRoot("Custom");
    makeFolders(custom, {"Filters"});
    // An old link that InstallationFolder mode would remove; it must survive, since a plain folder
    // is not scanned.
    makeSymlink(bundle, custom + "/Filters/" + LinkName);
    const struct {
        const char* what;
        std::function<void(const QString& path)> put;
    } cases[] = {
        {"nothing", [](const QString&) {}},
        {"a file", [](const QString& path) { QFile(path).open(QIODevice::WriteOnly); }},
        {"a dangling link", [this](const QString& path) { makeSymlink(inRoot("gone"), path); }},
        // An old link to the bundle, itself a folder: replaced, never entered.
        {"a link to the bundle", [this](const QString& path) { makeSymlink(bundle, path); }},
        {"a link to another folder", [this](const QString& path) { makeSymlink(plugins, path); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the link left by the previous round, not its target. In the first round there is
        // nothing to remove and the result is ignored.
        QFile::remove(custom + '/' + LinkName);
        c.put(custom + '/' + LinkName);

        ASSERT_TRUE(makeLink(PluginLinker::PlainFolder, custom));

        EXPECT_EQ(linkPath, custom + '/' + LinkName);
        EXPECT_EQ(treeSnapshot(custom), QStringList({"Filters/", "Filters/" + LinkName + " -> " + bundle,
                                                     LinkName + " -> " + bundle}));
        // Had an existing link been followed, the new one would have landed inside the bundle or,
        // in the last case, inside the plug-ins folder.
        EXPECT_TRUE(treeSnapshot(bundle).filter(LinkName).isEmpty());
        EXPECT_TRUE(treeSnapshot(plugins).isEmpty());
        // Replacing the entry at the link path is silent, unlike the removals of a scan.
        EXPECT_TRUE(logs.isEmpty());
        EXPECT_EQ(output, QByteArray());
    }
}

TEST_F(LinkTree, APlainFolderReachedThroughALinkIsLinkedWhereItReallyIs)
{
    const QString custom = inRoot("Custom");
    makeFolders(custom, {});
    makeSymlink(custom, inRoot("Shortcut"));

    ASSERT_TRUE(makeLink(PluginLinker::PlainFolder, inRoot("Shortcut")));

    // The reported path goes through the real folder, not through "Shortcut".
    EXPECT_EQ(linkPath, custom + '/' + LinkName);
    EXPECT_EQ(linkTarget(linkPath), bundle);
}

TEST_F(LinkTree, AMissingFolderIsReportedAndNothingIsMade)
{
    // A file in place of the folder is treated like a missing one, in both modes.
    QFile file(inRoot("file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QStringList before = treeSnapshot(root.path());
    for (const QString& folder : {inRoot("missing"), inRoot("file")}) {
        for (const int mode : {PluginLinker::PlainFolder, PluginLinker::InstallationFolder}) {
            // Cleared for each of the four combinations, because the comparison is with the whole
            // text.
            output.clear();
            EXPECT_FALSE(makeLink(mode, folder));
            EXPECT_EQ(output, "Asked to make symlink in non-existent directory [" + QFile::encodeName(folder) + "]\n");
            EXPECT_TRUE(linkPath.isEmpty());
        }
    }
    // Covers the whole tree, so a folder made for the missing path would show.
    EXPECT_EQ(treeSnapshot(root.path()), before);
}

} // namespace
