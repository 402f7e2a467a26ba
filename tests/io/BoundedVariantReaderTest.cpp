/*
 * Encodes QVariants as QDataStream bytes, some of them put together by hand from a type header and
 * big-endian fields, and hands them to readBoundedVariant to see what it takes and what it
 * refuses. One map of mixed values serves both the round trip and the truncation test. The last
 * test goes through inputs that claim more than they hold, or whose type, depth or stream version
 * the reader turns down.
 */
#include "io/BoundedVariantReader.h"
#include "tests/io/StreamBytes.h"

#include <QColor>
#include <QImage>
#include <QPolygonF>
#include <QRectF>
#include <gtest/gtest.h>

namespace {

QVariant documentLike()
{
    return QVariantMap{
        {"bool", true},
        {"int", -7},
        {"uint", 7u},
        {"long", qlonglong(1) << 40},
        {"double", 0.2},
        {"float", 0.5f},
        {"text", "Keep Mask"},
        {"null text", QString()},
        {"bytes", QByteArray("\x89PNG", 4)},
        {"texts", QStringList{"a", "bc"}},
        {"list", QVariantList{1, "two", QVariantList{3.0}}},
        {"colour", QColor(10, 20, 30, 40)},
        {"point", QPointF(1.5, 2.5)},
        {"rect", QRectF(1, 2, 3, 4)},
        {"polygon", QPolygonF({QPointF(0, 0), QPointF(1, 1), QPointF(2, 0)})},
        {"empty", QVariant()},
    };
}

TEST(BoundedVariantReaderTest, DocumentValuesReadBackAsWritten)
{
    const QVariant original = documentLike();
    const QByteArray data = streamed(original) + QByteArray("trailing");
    QVariant read;
    qsizetype consumed = 0;
    ASSERT_TRUE(readBoundedVariant(data, read, &consumed));
    EXPECT_EQ(read, original);
    // The reader stops where the value ends: the 8 bytes of "trailing" stay unread and are not
    // counted.
    EXPECT_EQ(consumed, data.size() - 8);
}

TEST(BoundedVariantReaderTest, EveryTruncationIsRefused)
{
    const QByteArray data = streamed(documentLike());
    for (qsizetype length = 0; length < data.size(); ++length) {
        // Starting from a valid 1 shows that a refusal clears the target instead of leaving the
        // old value in it.
        QVariant read = 1;
        ASSERT_FALSE(readBoundedVariant(data.left(length), read)) << length;
        EXPECT_FALSE(read.isValid());
    }
}

TEST(BoundedVariantReaderTest, HostileOrForeignDataIsRefused)
{
    // Wraps the int 1 in depth lists, so nested(2) streams [[1]].
    const auto nested = [](int depth) {
        QVariant value = 1;
        for (int i = 0; i < depth; ++i)
            value = QVariantList{value};
        return streamed(value);
    };
    // The list claims 1073741824 elements and holds none; the texts claim 3 and hold a single zero
    // length. QString data is UTF-16, two bytes a unit, so 3 bytes cannot be a text.
    const struct {
        const char* name;
        QByteArray data;
        QDataStream::Version version;
    } cases[] = {
        {"a list claiming a billion elements", header(QMetaType::QVariantList) + bigEndian(1u << 30),
         QDataStream::Qt_6_4},
        {"texts claiming more than there is", header(QMetaType::QStringList) + bigEndian(3) + bigEndian(0),
         QDataStream::Qt_6_4},
        {"a text of odd length", header(QMetaType::QString) + bigEndian(3) + "abc", QDataStream::Qt_6_4},
        {"an image", streamed(QImage(2, 2, QImage::Format_RGB32)), QDataStream::Qt_6_4},
        {"a user type", header(QMetaType::User) + bigEndian(4) + "Evil", QDataStream::Qt_6_4},
        {"nesting too deep", nested(maxVariantNesting + 1), QDataStream::Qt_6_4},
        {"a Qt 5 stream", streamed(QVariant(5), QDataStream::Qt_5_15), QDataStream::Qt_5_15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QVariant read;
        EXPECT_FALSE(readBoundedVariant(c.data, read, nullptr, c.version));
    }
    // The limit is inclusive: maxVariantNesting lists still read, one more is refused above.
    QVariant deepest;
    EXPECT_TRUE(readBoundedVariant(nested(maxVariantNesting), deepest));
}

} // namespace
