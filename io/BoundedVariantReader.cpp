#include "io/BoundedVariantReader.h"

#include <QPainterPath>
#include <QtEndian>

#include <cstring>

namespace {

// How the Qt 4 stream versions number the types that Qt 6 numbers differently.
constexpr quint32 kQt4Color = 67;
constexpr quint32 kQt4Image = 70;
constexpr quint32 kQt4Polygon = 71;
constexpr quint32 kQt4Bitmap = 73;
constexpr quint32 kQt4UserType = 127;
constexpr quint32 kQt4FirstMovedType = 128; // Qt 4 numbered these 97 higher
constexpr quint32 kQt4TypeShift = 97;

// Stands for a painter path, which has no type id of its own: it travels as a user type.
constexpr int kPainterPath = -1;

// A user type's name as QDataStream writes it, with its closing zero byte.
const QByteArray& polygonFName()
{
    static const QByteArray name("QPolygonF", sizeof "QPolygonF");
    return name;
}

const QByteArray& painterPathName()
{
    static const QByteArray name("QPainterPath", sizeof "QPainterPath");
    return name;
}

bool isQt4Stream(QDataStream::Version version)
{
    return version >= QDataStream::Qt_4_2 && version < QDataStream::Qt_5_0;
}

// Walks the stream form of a QVariant without building it.
class VariantSkimmer {
public:
    VariantSkimmer(const QByteArray& data, QDataStream::Version version, qint64 imagePixelLimit)
        : next_(reinterpret_cast<const uchar*>(data.constData())), left_(data.size()), qt4_(isQt4Stream(version)),
          floatBytes_(qt4_ && version < QDataStream::Qt_4_6 ? 4 : 8), imagePixelLimit_(imagePixelLimit)
    {
    }

    bool variant(int nesting)
    {
        quint32 streamType = 0;
        int type = QMetaType::UnknownType;
        return count(streamType) && skip(1) /* null flag */ && typeOf(streamType, type) && value(type, nesting);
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

    bool signedCount(qint32& n)
    {
        quint32 bits = 0;
        if (!count(bits))
            return false;
        n = qint32(bits);
        return true;
    }

    // A count of elements that each take at least `leastBytes`.
    bool elementCount(quint32& n, qsizetype leastBytes) { return count(n) && qsizetype(n) <= left_ / leastBytes; }

    // QString and QByteArray: a byte count, all ones for a null one. A text's bytes are
    // UTF-16 and bounded.
    bool block(bool text)
    {
        quint32 bytes = 0;
        if (!count(bytes))
            return false;
        if (bytes == 0xffffffff)
            return true;
        return (!text || (bytes % 2 == 0 && bytes <= maxVariantTextBytes)) && skip(bytes);
    }

    bool repeated(qsizetype elementBytes)
    {
        quint32 n = 0;
        return elementCount(n, elementBytes) && skip(qsizetype(n) * elementBytes);
    }

    // The type a stream's type id stands for. Qt 4 streams number the GUI types and the
    // small numbers differently; a user type follows with its name.
    bool typeOf(quint32 streamType, int& type)
    {
        if (!qt4_) {
            if (streamType == QMetaType::User)
                return userType(type);
            type = int(streamType);
            return streamType < QMetaType::User;
        }
        switch (streamType) {
        case kQt4Color:
            type = QMetaType::QColor;
            return true;
        case kQt4Image:
            type = QMetaType::QImage;
            return true;
        case kQt4Polygon:
            type = QMetaType::QPolygon;
            return true;
        case kQt4Bitmap:
            type = QMetaType::QBitmap;
            return true;
        case kQt4UserType:
            return userType(type);
        default:
            break;
        }
        if (streamType >= kQt4FirstMovedType) {
            type = int(streamType - kQt4TypeShift);
            return type <= QMetaType::LastCoreType;
        }
        // Below the moved types only the first core types keep their numbers.
        type = int(streamType);
        return type < int(kQt4FirstMovedType - kQt4TypeShift);
    }

    bool userType(int& type)
    {
        quint32 bytes = 0;
        if (!count(bytes) || bytes > quint32(left_))
            return false;
        const QByteArray name = QByteArray::fromRawData(reinterpret_cast<const char*>(next_), qsizetype(bytes));
        if (name == polygonFName())
            type = QMetaType::QPolygonF;
        else if (name == painterPathName())
            type = kPainterPath;
        else
            return false;
        return skip(bytes);
    }

    bool value(int type, int nesting)
    {
        switch (type) {
        case QMetaType::UnknownType:
            // A Qt 4 stream writes an empty text after an invalid value.
            return !qt4_ || block(true);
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
        case QMetaType::Float:
            // Floating values travel as doubles (QDataStream's default precision), except
            // in the streams from before that precision existed.
            return skip(floatBytes_);
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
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
        case QMetaType::QImage:
        case QMetaType::QBitmap:
            return image();
        case kPainterPath:
            return painterPath();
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

    // A marker (0 for a null image), then a whole PNG file: chunks up to IEND, the first
    // one the header with a size within the limit.
    bool image()
    {
        static constexpr uchar signature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
        constexpr quint32 header = 0x49484452; // "IHDR"
        constexpr quint32 end = 0x49454e44;    // "IEND"
        quint32 marker = 0;
        if (imagePixelLimit_ <= 0 || !count(marker))
            return false;
        if (marker == 0)
            return true;
        if (left_ < qsizetype(sizeof signature) || std::memcmp(next_, signature, sizeof signature) != 0)
            return false;
        skip(sizeof signature);
        for (bool first = true;; first = false) {
            quint32 length = 0;
            quint32 chunk = 0;
            if (!count(length) || !count(chunk) || length > 0x7fffffff)
                return false;
            if (first) {
                if (chunk != header || length != 13 || left_ < 8)
                    return false;
                const quint64 width = qFromBigEndian<quint32>(next_);
                const quint64 height = qFromBigEndian<quint32>(next_ + 4);
                if (width == 0 || height == 0 || width * height > quint64(imagePixelLimit_))
                    return false;
            }
            if (!skip(qsizetype(length) + 4 /* checksum */))
                return false;
            if (chunk == end)
                return true;
        }
    }

    // An element count; the elements (type, x, y), a move first and every curve followed
    // by its two data elements; the index of the current subpath's move; the fill rule.
    bool painterPath()
    {
        enum Element : quint32 { MoveTo, LineTo, CurveTo, CurveToData };
        qint32 n = 0;
        if (!signedCount(n))
            return false;
        if (n == 0)
            return true;
        if (n < 0)
            return skip(8); // Qt reads the start and the fill rule and makes an empty path
        if (qsizetype(n) > left_ / 20)
            return false;
        const uchar* elements = next_;
        int curveDataOwed = 0;
        for (qint32 i = 0; i < n; ++i) {
            quint32 element = 0;
            count(element);
            skip(16);
            if (curveDataOwed > 0) {
                if (element != CurveToData)
                    return false;
                --curveDataOwed;
                continue;
            }
            const bool fits = i == 0 ? element == MoveTo : element == MoveTo || element == LineTo || element == CurveTo;
            if (!fits)
                return false;
            if (element == CurveTo)
                curveDataOwed = 2;
        }
        qint32 start = 0;
        qint32 fillRule = 0;
        if (curveDataOwed > 0 || !signedCount(start) || !signedCount(fillRule))
            return false;
        return start >= 0 && start < n && qFromBigEndian<quint32>(elements + 20 * start) == MoveTo &&
               (fillRule == Qt::OddEvenFill || fillRule == Qt::WindingFill);
    }

    const uchar* next_;
    qsizetype left_;
    const bool qt4_;
    const qsizetype floatBytes_;
    const qint64 imagePixelLimit_;
};

} // namespace

bool readBoundedVariant(const QByteArray& data, QVariant& value, qsizetype* consumed, QDataStream::Version version,
                        qint64 imagePixelLimit)
{
    // Qt finds a painter path in the stream by its name.
    static const int painterPathType = qRegisterMetaType<QPainterPath>();
    Q_UNUSED(painterPathType);

    value = QVariant();
    if (version < QDataStream::Qt_6_0 && !isQt4Stream(version))
        return false;
    VariantSkimmer skimmer(data, version, imagePixelLimit);
    if (!skimmer.variant(maxVariantNesting))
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
