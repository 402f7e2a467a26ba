#ifndef TW_IO_GASPIPE_H
#define TW_IO_GASPIPE_H

#include <QDomDocument>
#include <QDomElement>
#include <QMap>
#include <QObject>
#include <QString>

class QIODevice;

// The image-editor plug-in's XML control file (".twpx"): it names the input image and the
// file the result goes to, both in the control file's folder. Elements are found by their
// "id" attribute anywhere in the document ("imageIn" and "imageOut" with a "src"
// attribute, "config" with text); when several share an id, the last in document order
// counts.
//
// A "src" must be a plain file name in that folder: one that is absolute, holds a
// separator or "..", or leads (through a symbolic link) out of the folder counts as
// missing, with a line in the session log, and its path then ends in "/".
//
// The paths of the last successful read are shared by every instance. The process keeps
// every instance `create` made until it ends; the latest is the current one. GUI thread
// only.
class GasPipe : public QObject {
    Q_OBJECT

public:
    // A reader of the control file at `controlFilePath`, made the current one; nothing is
    // read yet.
    static GasPipe* create(const QString& controlFilePath);
    static bool exists();
    static GasPipe* instance();

    // read() on the current instance; false when there is none.
    static bool open();

    static QString inputPath();
    static QString outputPath();
    static QString configText();

    explicit GasPipe(const QString& controlFilePath);

    // Reads the control file. False, keeping the paths of an earlier read, when it is not
    // well-formed XML or larger than a megabyte. A file that cannot be opened, or that is
    // no regular file (a named pipe would block the read for good, a device could be read
    // without end), throws the QString "Unable to open XML control file: " followed by the
    // path; the session log says why.
    bool read();

    // The parse of read(), from a device that holds the control file's contents.
    bool readFrom(QIODevice& device);

    // Adds the node and its descendants that carry an "id" to the index.
    void indexElements(const QDomNode& node);

    const QString& controlFilePath() const { return controlFilePath_; }

private:
    QString pathInFolder(const QString& id, const QString& folder) const;

    QString controlFilePath_;
    QDomDocument document_;
    QMap<QString, QDomElement> elementsById_;
};

#endif
