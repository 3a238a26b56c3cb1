#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>

// Words of the tests written as UTF-8 in the source.
inline QString s(const char* utf8) {
    return QString::fromUtf8(utf8);
}

inline QStringList l(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* i : items)
        out.append(s(i));
    return out;
}
