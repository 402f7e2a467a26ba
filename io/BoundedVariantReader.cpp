#include "io/BoundedVariantReader.h"

#include <QtEndian>

namespace {

// Walks the stream form of a QVariant without building it.
class VariantSkimmer {
public:
    explicit VariantSkimmer(const QByteArray& data)
        : next_(reinterpret_cast<const uchar*>(data.constData())), left_(data.size())
    {
    }

    bool variant(int nesting)
    {
        quint32 type = 0;
        return count(type) && skip(1) /* null flag */ && value(type, nesting);
    }

    qsizetype left() const { return left_; }

private:
    bool skip(qsizetype bytes)
    {
        if (bytes < 0 || bytes > left_)
            return false;
        next_ += bytes;
        left_ -= bytes;
        return true;
    }

    bool count(quint32& n)
    {
        if (left_ < 4)
            return false;
        n = qFromBigEndian<quint32>(next_);
        return skip(4);
    }

    // A count of elements that each take at least `leastBytes`.
    bool elementCount(quint32& n, qsizetype leastBytes) { return count(n) && qsizetype(n) <= left_ / leastBytes; }

    // QString and QByteArray: a byte count, all ones for a null one.
    bool block(bool evenBytes)
    {
        quint32 bytes = 0;
        if (!count(bytes))
            return false;
        if (bytes == 0xffffffff)
            return true;
        return (!evenBytes || bytes % 2 == 0) && skip(bytes);
    }

    bool repeated(qsizetype elementBytes)
    {
        quint32 n = 0;
        return elementCount(n, elementBytes) && skip(qsizetype(n) * elementBytes);
    }

    bool value(quint32 type, int nesting)
    {
        // Floating values travel as doubles: QDataStream's default precision.
        switch (type) {
        case QMetaType::UnknownType:
            return true;
        case QMetaType::Bool:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return skip(1);
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::QChar:
            return skip(2);
        case QMetaType::Int:
        case QMetaType::UInt:
            return skip(4);
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::QPoint:
        case QMetaType::QSize:
            return skip(8);
        case QMetaType::QColor:
            return skip(11);
        case QMetaType::QPointF:
        case QMetaType::QSizeF:
        case QMetaType::QRect:
        case QMetaType::QLine:
            return skip(16);
        case QMetaType::QRectF:
        case QMetaType::QLineF:
            return skip(32);
        case QMetaType::QString:
            return block(true);
        case QMetaType::QByteArray:
            return block(false);
        case QMetaType::QPolygon:
            return repeated(8);
        case QMetaType::QPolygonF:
            return repeated(16);
        case QMetaType::QStringList: {
            quint32 n = 0;
            if (!elementCount(n, 4))
                return false;
            for (quint32 i = 0; i < n; ++i)
                if (!block(true))
                    return false;
            return true;
        }
        case QMetaType::QVariantList: {
            quint32 n = 0;
            if (nesting == 0 || !elementCount(n, 5))
                return false;
            for (quint32 i = 0; i < n; ++i)
                if (!variant(nesting - 1))
                    return false;
            return true;
        }
        case QMetaType::QVariantMap: {
            quint32 n = 0;
            if (nesting == 0 || !elementCount(n, 9))
                return false;
            for (quint32 i = 0; i < n; ++i)
                if (!block(true) || !variant(nesting - 1))
                    return false;
            return true;
        }
        default:
            return false;
        }
    }

    const uchar* next_;
    qsizetype left_;
};

} // namespace

bool readBoundedVariant(const QByteArray& data, QVariant& value, qsizetype* consumed, QDataStream::Version version)
{
    value = QVariant();
    VariantSkimmer skimmer(data);
    if (version < QDataStream::Qt_6_0 || !skimmer.variant(maxVariantNesting))
        return false;
    const qsizetype length = data.size() - skimmer.left();

    QDataStream in(data.left(length));
    in.setVersion(version);
    in >> value;
    if (in.status() != QDataStream::Ok || !in.atEnd()) {
        value = QVariant();
        return false;
    }
    if (consumed)
        *consumed = length;
    return true;
}
