#ifndef TW_APP_HTTPREQUEST_H
#define TW_APP_HTTPREQUEST_H

#include <QObject>
#include <QSettings>
#include <QString>

class HttpConnection;

// One of the start-up checkers: fetches one fixed HTTPS address over the shared
// connection and reports the page, can be told to stay quiet for some days, and, in HTML
// mode, remembers the part of the last accepted page between "<html>" and "</html>", so the
// same page is not reported twice unless the user asked for it.
//
// Settings (top level, the checker's name in front): name + "SupressUntil", seconds since
// 1970 before which no automatic request goes out; name + "Cache", the remembered page.
//
// GUI thread only. Every log line goes to the session log.
class HttpRequest : public QObject {
    Q_OBJECT
public:
    // `connection` must outlive the checker.
    HttpRequest(const QString& url, const QString& name, bool htmlMode, HttpConnection& connection);

    const QString& url() const { return url_; }
    const QString& name() const { return name_; }
    // The id of this checker's GET on the connection, -1 while none is on its way.
    int requestId() const { return requestId_; }

    // True while now is before the stored suppress-until moment; logs both moments.
    bool isSuppressed();
    // After a reply ended: true when it is usable (no error, status 200). Emits
    // httpStatusCode for every reply that has a status; logs the others.
    bool checkStatus(bool error);

signals:
    // The page's text (up to its first NUL byte) and whether the user asked for it; the
    // receiver, connected directly, answers whether it accepted the page (in HTML mode an
    // accepted page is remembered).
    bool response(const QString& body, bool forced);
    void httpStatusCode(int status);

public slots:
    // Asks for the page: `forced` ignores the suppression and the remembered page.
    void get(bool forced);
    void get() { get(false); }
    // Issues the GET now, or, while the connection is busy with another request, tries again
    // every 500 ms (the wait is logged once).
    void deferGet();
    // No automatic request for the next `days` days.
    void supress(uint days);
    void getFinished(int id, bool error);

private:
    QString url_;
    QString name_;
    bool htmlMode_;
    int requestId_ = -1;
    QSettings settings_;
    bool forced_ = false;
    bool waiting_ = false; // for the connection, since the wait was logged
    HttpConnection& connection_;
};

#endif
