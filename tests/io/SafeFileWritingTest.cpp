/*
 * Checks that twSaveFileSafely either replaces a file whole or leaves the one on disk as it was,
 * and reports why. The tests hand it a path and a writer callback, which gets the device and a
 * reason string and returns whether it succeeded. They then compare the outcome, the bytes on disk
 * and, after failures, the folder's listing. A first good save gives the later failure something
 * to preserve.
 */
#include "io/SafeFileWriting.h"
#include "tests/io/ImageFixtures.h"

#include <QDir>
#include <QIODevice>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/resource.h>

TEST(SafeFileWritingTest, AFailedWriteLeavesThePreviousFileAndNothingElse)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("project.twpj"));
    ASSERT_TRUE(twSaveFileSafely(path, [](QIODevice& device, QString&) { return device.write("first") == 5; }).saved());
    EXPECT_EQ(readFileBytes(path), QByteArray("first"));

    const TwSaveOutcome failed = twSaveFileSafely(path, [](QIODevice& device, QString& reason) {
        // Some bytes go out before the failure, so the checks below show that a partial write does
        // not reach the old file.
        device.write("half of a second vers");
        reason = QStringLiteral("the disk is full");
        return false;
    });
    EXPECT_EQ(failed.status, TwSaveOutcome::NotWritten);
    EXPECT_EQ(failed.reason, QStringLiteral("the disk is full"));
    EXPECT_EQ(readFileBytes(path), QByteArray("first"));
    // Hidden files are listed too, so a leftover temporary file with a dot name would show.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("project.twpj")});

    ASSERT_TRUE(twSaveFileSafely(path, [](QIODevice& device, QString&) { return device.write("second") == 6; }).saved());
    EXPECT_EQ(readFileBytes(path), QByteArray("second"));
}

TEST(SafeFileWritingTest, AFileThatCannotBeCreatedIsNotOpened)
{
    // A plain file stands where the folder should be, so nothing can be created below it, whatever
    // rights the user has.
    const QString notAFolder = writeFixture(QStringLiteral("a plain file"), "x");
    bool asked = false;
    const TwSaveOutcome outcome = twSaveFileSafely(notAFolder + QStringLiteral("/inside.twpj"), [&](QIODevice&, QString&) {
        asked = true;
        return true;
    });
    EXPECT_EQ(outcome.status, TwSaveOutcome::NotOpened);
    EXPECT_FALSE(outcome.reason.isEmpty());
    EXPECT_FALSE(asked);
}

TEST(SafeFileWritingTest, AFullDiskIsNamedAndNeverGivesAShortFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cutout.png"));
    ASSERT_TRUE(twSaveFileSafely(path, [](QIODevice& device, QString&) { return device.write("first") == 5; }).saved());

    // A limit on the size of files makes the system refuse writes beyond it as a full disk
    // does: part of a write goes in, the rest is refused.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // The soft limit alone drops: a process may raise it again up to the hard limit, but needs
    // privileges to raise a lowered hard limit.
    small.rlim_cur = 100000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto writeBlocks = [](bool heedRefusals) {
        return [heedRefusals](QIODevice& device, QString& reason) {
            // Four blocks make 262144 bytes against a limit of 100000: the first ends at 65536 and
            // fits, the second would end at 131072.
            const QByteArray block(64 * 1024, 'x');
            for (int i = 0; i < 4; ++i) {
                if (device.write(block) != block.size() && heedRefusals) {
                    reason = QStringLiteral("the device refused the data");
                    return false;
                }
            }
            return true;
        };
    };
    const TwSaveOutcome heeded = twSaveFileSafely(path, writeBlocks(true));
    const TwSaveOutcome ignored = twSaveFileSafely(path, writeBlocks(false));
    ::setrlimit(RLIMIT_FSIZE, &old);
    // By default SIGXFSZ ends the process at a write past the limit; while it is ignored the write
    // fails with EFBIG instead.
    std::signal(SIGXFSZ, oldHandler);

    const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
    EXPECT_EQ(heeded.status, TwSaveOutcome::NotWritten);
    EXPECT_EQ(heeded.reason, tooLarge) << "the system's reason, not the writer's";
    EXPECT_EQ(ignored.status, TwSaveOutcome::NotWritten) << "a writer that missed the refusal saves nothing";
    EXPECT_EQ(ignored.reason, tooLarge);
    EXPECT_EQ(readFileBytes(path), QByteArray("first"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("cutout.png")});
}
