#include "io/SafeFileWriting.h"
#include "tests/io/ImageFixtures.h"

#include <QDir>
#include <QIODevice>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SafeFileWritingTest, AFailedWriteLeavesThePreviousFileAndNothingElse)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("project.twpj"));
    ASSERT_TRUE(twSaveFileSafely(path, [](QIODevice& device, QString&) { return device.write("first") == 5; }).saved());
    EXPECT_EQ(readFileBytes(path), QByteArray("first"));

    const TwSaveOutcome failed = twSaveFileSafely(path, [](QIODevice& device, QString& reason) {
        device.write("half of a second vers");
        reason = QStringLiteral("the disk is full");
        return false;
    });
    EXPECT_EQ(failed.status, TwSaveOutcome::NotWritten);
    EXPECT_EQ(failed.reason, QStringLiteral("the disk is full"));
    EXPECT_EQ(readFileBytes(path), QByteArray("first"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("project.twpj")});

    ASSERT_TRUE(twSaveFileSafely(path, [](QIODevice& device, QString&) { return device.write("second") == 6; }).saved());
    EXPECT_EQ(readFileBytes(path), QByteArray("second"));
}

TEST(SafeFileWritingTest, AFileThatCannotBeCreatedIsNotOpened)
{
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
