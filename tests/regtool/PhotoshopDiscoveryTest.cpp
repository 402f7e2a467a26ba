/*
 * Checks how paths files are turned into plug-ins folders, first one file at a time through
 * readPhotoshopPathsFile, then a whole preferences folder through discoverPluginFolders. The
 * fixture maps volume and directory ids onto a temporary tree, and the tests write files with
 * sound, damaged or foreign-order records into its preferences folder. A record can resolve only
 * if its directory was added to the resolver and the named item exists on disk, so both are set up
 * before reading.
 */
#include "PathsFiles.h"

#include "regtool/PhotoshopDiscovery.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

constexpr qint16 Volume = 7; // its two bytes differ, so the other byte order reads 0x0700
constexpr qint32 AppsDirectory = 100;
constexpr qint32 ApplicationDirectory = 200;

// A temporary tree with one installation: "Apps/Photoshop CS3/Plug-Ins", where volume 7
// maps directory 100 onto "Apps" and directory 200 onto the application folder.
class DiscoveryTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir().mkpath(applicationFolder() + "/Plug-Ins"));
        ASSERT_TRUE(QDir().mkpath(preferences()));
        resolver.addDirectory(Volume, AppsDirectory, root.filePath("Apps"));
        // The application folder needs an id of its own, because a record's name is a single path
        // component and cannot say "Photoshop CS3/Plug-Ins" from directory 100.
        resolver.addDirectory(Volume, ApplicationDirectory, applicationFolder());
    }

    QString applicationFolder() const { return root.filePath("Apps/Photoshop CS3"); }
    QString preferences() const { return root.filePath("Preferences"); }

    // Record 1 of a paths file: the application folder, named within "Apps".
    static SpecRecord application() { return {Volume, AppsDirectory, "Photoshop CS3"}; }
    // Record 2: the plug-ins folder, named within the application folder.
    static SpecRecord plugins() { return {Volume, ApplicationDirectory, "Plug-Ins"}; }

    QString writePathsFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(preferences()).filePath(name);
        // Opening for writing truncates, so a name can be used again and a shorter file keeps no
        // tail of a longer one.
        writeWholeFile(path, bytes);
        return path;
    }

    QTemporaryDir root;
    TableFileSpecResolver resolver;
};

TEST_F(DiscoveryTree, ReadsEitherByteOrderPrefersPluginsRecordAndFallsBackToApplication)
{
    // The directory is known but holds no such item, so this record fails at the existence check.
    const SpecRecord gone{Volume, ApplicationDirectory, "Gone"};
    // Volume 9 is not in the table, and neither is 0x0900, its value with the bytes swapped.
    const SpecRecord unmounted{9, AppsDirectory, "Photoshop CS3"};
    SpecRecord overlong{Volume, ApplicationDirectory, QByteArray(63, 'x')};
    // The name field has 64 bytes including the length byte, so 63 is the longest name. A length
    // of 64 claims one byte more than fits.
    overlong.lengthByte = 64;
    const QByteArray good = pathsFileBytes(application(), plugins());
    // Each case gives the file's bytes and what should come of them: the plug-ins folder, the
    // application folder as second choice, or nothing with an empty folder. A damaged record
    // spoils the file even when the other record is sound.
    const struct {
        const char* what;
        QByteArray bytes;
        qint32 kind;
        QString folder;
    } cases[] = {
        {"stored in this machine's order", good, PhotoshopLocation::PluginsFolder, applicationFolder() + "/Plug-Ins"},
        {"stored in the other order", pathsFileBytes(application(), plugins(), otherByteOrder()),
         PhotoshopLocation::PluginsFolder, applicationFolder() + "/Plug-Ins"},
        {"bytes after the records", good + QByteArray(300, '\xff'), PhotoshopLocation::PluginsFolder,
         applicationFolder() + "/Plug-Ins"},
        {"plug-ins folder gone", pathsFileBytes(application(), gone), PhotoshopLocation::ApplicationFolder,
         applicationFolder()},
        {"other order, plug-ins folder gone", pathsFileBytes(application(), gone, otherByteOrder()),
         PhotoshopLocation::ApplicationFolder, applicationFolder()},
        {"neither resolves", pathsFileBytes({Volume, AppsDirectory, "Gone"}, gone), PhotoshopLocation::Nothing, {}},
        // Record 2 alone would resolve, but record 1 decides the byte order and its volume
        // is mounted in neither.
        {"application volume unmounted", pathsFileBytes(unmounted, plugins()), PhotoshopLocation::Nothing, {}},
        {"application volume unmounted, other order", pathsFileBytes(unmounted, plugins(), otherByteOrder()),
         PhotoshopLocation::Nothing, {}},
        {"application name over 63 bytes", pathsFileBytes(overlong, plugins()), PhotoshopLocation::Nothing, {}},
        {"plug-ins name over 63 bytes", pathsFileBytes(application(), overlong), PhotoshopLocation::Nothing, {}},
        {"one byte short", good.left(PhotoshopPathsSize - 1), PhotoshopLocation::Nothing, {}},
        {"empty", QByteArray(), PhotoshopLocation::Nothing, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PhotoshopLocation location = readPhotoshopPathsFile(writePathsFile("paths", c.bytes), resolver);
        EXPECT_EQ(location.kind, c.kind);
        EXPECT_EQ(location.folder, c.folder);
    }
}

TEST_F(DiscoveryTree, SkipsWhatIsNotARegularFile)
{
    // A FIFO must not hold up the start waiting for a writer.
    const QString fifo = root.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(readPhotoshopPathsFile(fifo, resolver).kind, PhotoshopLocation::Nothing);
    // A folder and a missing file give the same plain "nothing" as the FIFO.
    EXPECT_EQ(readPhotoshopPathsFile(preferences(), resolver).kind, PhotoshopLocation::Nothing);
    EXPECT_EQ(readPhotoshopPathsFile(root.filePath("missing"), resolver).kind, PhotoshopLocation::Nothing);
}

TEST_F(DiscoveryTree, ListsEachPluginsFolderOnceInCodeUnitOrder)
{
    // A second installation whose application folder starts lower case, so that code-unit
    // order ("Apps/..." < "apps/...") differs from the case-blind order of the file names.
    const QString second = root.filePath("apps/Photoshop CS4");
    ASSERT_TRUE(QDir().mkpath(second + "/Plug-Ins"));
    // Directory 300 is the parent of the second installation. Directory 400, added below, is the
    // third application folder itself.
    resolver.addDirectory(Volume, 300, root.filePath("apps"));
    // A third whose plug-ins folder has a name outside ASCII.
    const QString third = root.filePath("Apps/Photoshop CS5");
    const QString foreignPlugins = QString::fromUtf8("Zusatzmodule \xc3\x84\xc3\xb6 \xe6\x8f\x92\xe4\xbb\xb6");
    ASSERT_TRUE(QDir().mkpath(third + '/' + foreignPlugins));
    resolver.addDirectory(Volume, 400, third);

    // Record 2 does not resolve, so this file yields just the application folder; the expected
    // list shows that its "Plug-Ins" subfolder is then found from there.
    writePathsFile("Adobe Photoshop CS4 Paths", pathsFileBytes({Volume, 300, "Photoshop CS4"}, {Volume, 400, "Gone"}));
    writePathsFile("Adobe Photoshop CS3 Paths", pathsFileBytes(application(), plugins()));
    // The same plug-ins folder again, written by a machine of the other byte order.
    writePathsFile("Adobe_Photoshop_CS2_Paths", pathsFileBytes(application(), plugins(), otherByteOrder()));
    // The name is stored as UTF-8 and its length byte counts bytes, not characters.
    writePathsFile("Adobe Photoshop CS5 Paths",
                   pathsFileBytes({Volume, AppsDirectory, "Photoshop CS5"}, {Volume, 400, foreignPlugins.toUtf8()}));
    // Files the pattern leaves out, though they would resolve.
    ASSERT_TRUE(QDir().mkpath(root.filePath("Excluded/Plug-Ins")));
    // A folder of its own, so that reading either excluded file would add a fourth entry to the
    // list instead of vanishing as a duplicate.
    resolver.addDirectory(Volume, 500, root.filePath("Excluded"));
    const QByteArray excluded = pathsFileBytes(application(), {Volume, 500, "Plug-Ins"});
    writePathsFile("Adobe Photoshop CS Paths", excluded);
    writePathsFile("Adobe Photoshop CS3 Paths.bak", excluded);
    // Files the pattern matches that give nothing.
    writePathsFile("Adobe Photoshop CS6 Paths", pathsFileBytes(application(), plugins()).left(100));
    // A fixed seed gives the same noise on every run.
    QRandomGenerator random(45);
    for (const char* name : {"Adobe Photoshop CS7 Paths", "Adobe Photoshop CS8 Paths", "Adobe Photoshop CS9 Paths"}) {
        QByteArray noise(PhotoshopPathsSize + 20, Qt::Uninitialized);
        // fillRange counts 32-bit words, hence the division by 4. The noise is longer than a paths
        // file, so it is the content and not the length that has to be refused.
        random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        writePathsFile(name, noise);
    }
    // A folder whose name matches the pattern must be passed over as well.
    ASSERT_TRUE(QDir().mkpath(QDir(preferences()).filePath("Adobe Photoshop CS1 Paths")));

    // CS2 and CS3 name the same folder and give one entry. By file name CS4 would come before CS5,
    // but "A" (0x41) sorts before "a" (0x61), so the folder from CS4 comes last.
    EXPECT_EQ(discoverPluginFolders(resolver, preferences()),
              QStringList({applicationFolder() + "/Plug-Ins", third + '/' + foreignPlugins, second + "/Plug-Ins"}));
}

TEST_F(DiscoveryTree, FindsNothingWithoutPathsFiles)
{
    // An empty preferences folder and a missing one both give an empty list.
    EXPECT_TRUE(discoverPluginFolders(resolver, preferences()).isEmpty());
    EXPECT_TRUE(discoverPluginFolders(resolver, root.filePath("no such folder")).isEmpty());
}

} // namespace
