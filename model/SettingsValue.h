#ifndef TW_MODEL_SETTINGSVALUE_H
#define TW_MODEL_SETTINGSVALUE_H

#include <QVariant>

// A stored switch read back as a bool. QVariant::toBool takes every text other than
// "", "0" and "false" as true; a setting holds a switch only as a bool, a number or the
// texts "true" and "false" (any case), so anything else, which cannot be a switch the
// program wrote, reads false like a value of another type.
bool boolFromSetting(const QVariant& value);

#endif
