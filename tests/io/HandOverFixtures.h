#ifndef TW_TESTS_IO_HANDOVERFIXTURES_H
#define TW_TESTS_IO_HANDOVERFIXTURES_H

#include <QByteArray>
#include <QList>
#include <QString>

// A file only this process knows, made in memory as the plug-in makes its shared files,
// open for reading and writing; closed with the object.
class MemoryFile {
public:
    explicit MemoryFile(const QByteArray& content);
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    int descriptor() const { return descriptor_; }
    // Another descriptor of the same file, open for reading only; closed with the object.
    int readOnlyDescriptor();
    QByteArray content() const;

private:
    int descriptor_ = -1;
    int readOnly_ = -1;
};

// The seven values after "--gp".
QList<QByteArray> handOverValues(int resultDescriptor, int sourceDescriptor, int width, int height, int bits,
                                 const char* byteOrder = "little", const char* name = "layer");

// 16-bit values as the plug-in stores them: in the host's order, or with each value's two
// bytes exchanged.
QByteArray samples16(const QList<quint16>& values, bool swapped);

#endif
