/*
 * Reads a stored switch, parsing text itself and leaving other types to QVariant::toBool.
 */
#include "model/SettingsValue.h"

#include <QString>

bool boolFromSetting(const QVariant& value)
{
    const int type = value.typeId();
    if (type != QMetaType::QString && type != QMetaType::QByteArray)
        return value.toBool();
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    // So "1" and " 0.5 " read true; "0", "yes" and empty text read false.
    return isNumber && number != 0;
}
