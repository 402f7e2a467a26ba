#ifndef TW_MODEL_PRODUCTINFO_H
#define TW_MODEL_PRODUCTINFO_H

#include <QString>

// The maker's record: the names settings are kept under and the roots of its web addresses.
struct CompanyInfo {
    QString organisationName;
    QString organisationDomain;
    QString homeUrl; // scheme and host, no trailing slash
    QString problemReportAddress;
    QString updateFolder; // path segment of the update-check address

    static const CompanyInfo& instance();
};

// The product's record: its names, help and web pages and project files. Texts shown to
// the user are kept untranslated and translated (context QObject) when asked for, so they
// follow the language loaded at start-up.
struct ProductInfo {
    QString displayName;
    QString settingsApplicationName; // application name of the settings, names the log folder
    QString productId;
    QString aboutPage;
    QString tutorialsPage;
    QString ownHomeUrl; // replaces the company's home URL when not empty
    QString backgroundsStorePage;
    QString newsPage;
    QString projectExtension;

    QString tagline() const;
    QString projectTypeName() const;
    // The product's own home URL when it has one, else the company's.
    QString homeUrl(const CompanyInfo& company = CompanyInfo::instance()) const;

    static const ProductInfo& instance();
};

// The program's version: shown as "3.0.9 (5575)" in the About box and the session log; the
// update check sends the three numbers and the suffix.
struct ProgramVersion {
    int majorNumber;
    int minorNumber;
    int patchNumber;
    QString suffix; // after the three numbers, empty for a release
    QString build;

    // "3.0.9"
    QString number() const;

    static const ProgramVersion& current();
};

#endif
