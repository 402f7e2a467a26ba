/*
 * Registers the object's open() slot as handler for https, http and file URLs, and unregisters it
 * on destruction.
 */
#include "OpenedUrls.h"

#include <QDesktopServices>

namespace {

const char* const kSchemes[] = {"https", "http", "file"};

} // namespace

OpenedUrls::OpenedUrls()
{
    // Qt finds "open" by name, so it must stay a slot.
    for (const char* scheme : kSchemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
}

OpenedUrls::~OpenedUrls()
{
    for (const char* scheme : kSchemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}
