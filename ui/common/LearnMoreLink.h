#ifndef TW_UI_COMMON_LEARNMORELINK_H
#define TW_UI_COMMON_LEARNMORELINK_H

#include <QString>

// The "Learn More" paragraph that ends a what's-this text: a link to `page`, a help page
// path relative to the help root (such as "4-Tarnwick_Tools/Menus.htm"). Empty for an empty
// page, so that texts without a help page get no link.
QString learnMoreLink(const QString& page);

#endif
