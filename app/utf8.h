// The program's texts, which are UTF-8, as Qt strings.
#pragma once
#include <QString>

inline QString utf8(const char* text) {
    return QString::fromUtf8(text);
}
