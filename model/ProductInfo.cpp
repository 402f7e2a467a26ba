/*
 * Supplies the fixed company, product and version records. Each is built on the first call of its
 * accessor and then handed out by constant reference, so callers share one instance. The
 * translated texts, the home URL and the version number are worked out from scratch at every call.
 */
#include "model/ProductInfo.h"

#include <QCoreApplication>

const CompanyInfo& CompanyInfo::instance()
{
    // Domain, home URL and report address are this build's own settings.
    static const CompanyInfo company{
        .organisationName = QStringLiteral("OsgroveTech"),
        .organisationDomain = QStringLiteral("osgrovetech.example"),
        .homeUrl = QStringLiteral("https://www.osgrovetech.example"),
        .problemReportAddress = QStringLiteral("problem-reports@osgrovetech.example"),
        .updateFolder = QStringLiteral("current"),
    };
    return company;
}

const ProductInfo& ProductInfo::instance()
{
    static const ProductInfo product{
        .displayName = QStringLiteral("Tarnwick 3"),
        .settingsApplicationName = QStringLiteral("Tarnwick3"),
        .productId = QStringLiteral("tw_3"),
        .aboutPage = QStringLiteral("About_Tarnwick.htm"),
        .tutorialsPage = QStringLiteral("tw_tutorials.htm"),
        .ownHomeUrl = {},
        .backgroundsStorePage = {},
        .newsPage = QStringLiteral("news/tw_3_latest_news.htm"),
        .projectExtension = QStringLiteral("twpj"),
    };
    return product;
}

QString ProductInfo::tagline() const
{
    // The literal is also the lookup key in the translation catalogue; a text without an entry
    // comes back in English.
    return QCoreApplication::translate("QObject", "the #1 rated masking and cut-out tool");
}

QString ProductInfo::projectTypeName() const
{
    // The third argument is part of the lookup key too, so changing it detaches the existing
    // translations.
    return QCoreApplication::translate("QObject", "Tarnwick Project", "Description of .twpj (project) files");
}

QString ProductInfo::homeUrl(const CompanyInfo& company) const
{
    // With the records above ownHomeUrl is empty, so the company's URL is the one returned.
    return ownHomeUrl.isEmpty() ? company.homeUrl : ownHomeUrl;
}

const ProgramVersion& ProgramVersion::current()
{
    static const ProgramVersion version{
        .majorNumber = 3,
        .minorNumber = 0,
        .patchNumber = 9,
        .suffix = {},
        .build = QStringLiteral("5575"),
    };
    return version;
}

QString ProgramVersion::number() const
{
    // Each arg() fills the lowest marker left: 3, 0 and 9 give "3.0.9". Suffix and build stay out.
    return QStringLiteral("%1.%2.%3").arg(majorNumber).arg(minorNumber).arg(patchNumber);
}
