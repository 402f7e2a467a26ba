/*
 * Turns an XML control file into two file paths and a text that all instances share. A read opens
 * the file, parses it into a local document, indexes its elements by id and only then replaces the
 * shared strings, so a refused or malformed file leaves the earlier ones standing. A name taken
 * from the document is checked against the control file's folder before it is joined to it.
 */
#include "io/GasPipe.h"

#include "io/RegularFile.h"
#include "io/SessionLog.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

namespace {

// A control file names two files and a few settings in a few hundred bytes.
constexpr qint64 kMaxControlFileBytes = 1 << 20;

struct ControlFileState {
    QString inputPath;
    QString outputPath;
    QString configText;
    QList<GasPipe*> made; // never deleted: the current one is the last
};

// Never destroyed: the instances stay reachable until the process ends, also while
// static objects are torn down.
ControlFileState& state()
{
    static ControlFileState* const shared = new ControlFileState;
    return *shared;
}

// Why `name` cannot stand for a file in `folder`, or empty when it can.
QString refusal(const QString& name, const QString& folder)
{
    if (QFileInfo(name).isAbsolute())
        return QStringLiteral("an absolute path");
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return QStringLiteral("a path with a separator");
    if (name.contains(QStringLiteral("..")) || name == QStringLiteral("."))
        return QStringLiteral("a name with \"..\"");
    // A name with nothing on disk is accepted, as an output file need not exist yet. isSymLink
    // catches a dangling link, for which exists() is false.
    const QFileInfo file(folder + QLatin1Char('/') + name);
    if (!file.exists() && !file.isSymLink())
        return {};
    // The canonical path is empty for a dangling link, which is refused too. Both sides are
    // resolved, so a folder that is itself reached through a link still matches: with /a linked to
    // /b, the file /a/x resolves to /b/x, and /b is also the canonical form of /a.
    const QString target = file.canonicalFilePath();
    if (target.isEmpty() || QFileInfo(target).absolutePath() != QFileInfo(folder).canonicalFilePath())
        return QStringLiteral("a link out of the folder");
    return {};
}

} // namespace

GasPipe* GasPipe::create(const QString& controlFilePath)
{
    state().made.append(new GasPipe(controlFilePath));
    return state().made.last();
}

bool GasPipe::exists() { return !state().made.isEmpty(); }

GasPipe* GasPipe::instance() { return exists() ? state().made.last() : nullptr; }

bool GasPipe::open() { return exists() && instance()->read(); }

QString GasPipe::inputPath() { return state().inputPath; }

QString GasPipe::outputPath() { return state().outputPath; }

QString GasPipe::configText() { return state().configText; }

GasPipe::GasPipe(const QString& controlFilePath)
    : controlFilePath_(controlFilePath), document_(QStringLiteral("GasPipe"))
{
}

bool GasPipe::read()
{
    QFile file;
    if (const TwFileRefusal refusal = twOpenRegularFile(file, controlFilePath_)) {
        sessionLogLine(QStringLiteral("GasPipe: %1: %2").arg(controlFilePath_, refusal.reason));
        throw QStringLiteral("Unable to open XML control file: ") + controlFilePath_;
    }
    if (file.size() > kMaxControlFileBytes) {
        sessionLogLine(QStringLiteral("GasPipe: %1 holds %2 bytes, more than a control file takes")
                           .arg(controlFilePath_)
                           .arg(file.size()));
        return false;
    }
    return readFrom(file);
}

bool GasPipe::readFrom(QIODevice& device)
{
    QDomDocument parsed(QStringLiteral("GasPipe"));
    if (!parsed.setContent(&device, false))
        return false;
    // The index is emptied before it is filled, because elements of an earlier parse would
    // otherwise answer for ids that this document lacks.
    document_ = parsed;
    elementsById_.clear();
    indexElements(document_.documentElement());
    const QString folder = QFileInfo(controlFilePath_).absolutePath();
    state().inputPath = pathInFolder(QStringLiteral("imageIn"), folder);
    state().outputPath = pathInFolder(QStringLiteral("imageOut"), folder);
    state().configText = elementsById_.value(QStringLiteral("config")).text();
    return true;
}

void GasPipe::indexElements(const QDomNode& root)
{
    // Depth first, parents before their children, elements only; a loop rather than
    // recursion, so that a deeply nested file cannot exhaust the stack.
    if (!root.isElement())
        return;
    QDomNode node = root;
    for (;;) {
        if (node.isElement()) {
            const QDomElement element = node.toElement();
            if (element.hasAttribute(QStringLiteral("id")))
                elementsById_.insert(element.attribute(QStringLiteral("id")), element);
            if (!node.firstChild().isNull()) {
                node = node.firstChild();
                continue;
            }
        }
        // Climbs out of finished subtrees until a node with a next sibling is found. Reaching the
        // root ends the walk, so siblings of the root are not visited.
        while (node != root && node.nextSibling().isNull())
            node = node.parentNode();
        if (node == root)
            return;
        node = node.nextSibling();
    }
}

QString GasPipe::pathInFolder(const QString& id, const QString& folder) const
{
    const QString name = elementsById_.value(id).attribute(QStringLiteral("src"));
    // A missing element or "src" gives an empty name, which skips the check and the log line and
    // yields the folder with a trailing slash.
    const QString why = name.isEmpty() ? QString() : refusal(name, folder);
    if (why.isEmpty())
        return folder + QLatin1Char('/') + name;
    sessionLogLine(QStringLiteral("GasPipe: the %1 file \"%2\" of %3 is %4; it counts as missing")
                       .arg(id, name, controlFilePath_, why));
    return folder + QLatin1Char('/');
}
