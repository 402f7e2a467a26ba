// Settings files as outside input, disarmed of Qt's own stream reader.
//
// Qt decodes values written as "@Variant(...)" or "@DateTime(...)" with its stream reader,
// which trusts a declared list length and can be made to ask for gigabytes (see
// io/BoundedVariantReader.h). That is Qt's reader, not ours, so such input is disarmed
// before a settings file is made of it: no value can start with "@".
#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// The bytes with every "@" replaced and the backslash of every numeric escape, which could
// spell one, dropped; an escaped backslash is kept whole.
inline QByteArray disarmedSettings(const uint8_t* data, size_t size)
{
    QByteArray text;
    for (size_t i = 0; i < size; ++i) {
        const char c = char(data[i]);
        const char next = i + 1 < size ? char(data[i + 1]) : '\0';
        if (c == '@') {
            text += '#';
        } else if (c == '\\' && next == '\\') {
            text += "\\\\";
            ++i;
        } else if (c == '\\' && (next == 'x' || next == 'X' || (next >= '0' && next <= '9'))) {
            continue;
        } else {
            text += c;
        }
    }
    return text;
}
