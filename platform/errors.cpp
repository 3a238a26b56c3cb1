/*
 * Turns an English error text from the system or the toolkit into Russian by searching it for
 * known phrases. The original text is kept in brackets after the Russian lead.
 */
#include "platform/errors.h"

#include <utility>

namespace platform {

QString inRussian(const QString& english) {
    const QString text = english.trimmed();
    // Blank input gets a fixed Russian text, so a message box never shows an empty reason.
    if (text.isEmpty())
        return QStringLiteral("неизвестная ошибка");
    // A single Cyrillic letter marks the text as already Russian, and it is returned trimmed with
    // no lead added.
    for (const QChar c : text)
        if (c.script() == QChar::Script_Cyrillic)
            return text;
    // The operating system's texts as the toolkit passes them on, and the toolkit's own.
    static const std::pair<const char*, const char*> known[] = {
        {"No such file or directory", "нет такого файла или папки"},
        {"Permission denied", "нет прав доступа"},
        {"Read-only file system", "файловая система только для чтения"},
        {"No space left on device", "на диске нет места"},
        {"Disk quota exceeded", "превышена дисковая квота"},
        {"Is a directory", "это папка, а не файл"},
        {"Not a directory", "часть пути не является папкой"},
        {"File name too long", "слишком длинное имя файла"},
        {"Input/output error", "ошибка ввода-вывода"},
        {"Too many open files", "открыто слишком много файлов"},
        {"File exists", "файл уже существует"},
        {"Operation not permitted", "операция не разрешена"},
        {"Device or resource busy", "устройство или файл заняты"},
        {"Stale file handle", "файл на сетевом диске недоступен"},
        {"Text file busy", "файл занят"},
        {"File too large", "файл слишком велик"},
        {"Cannot create", "не удалось создать файл"},
        {"Unknown error", "неизвестная ошибка"},
        {"write error", "ошибка записи"},
    };
    // The first entry whose English phrase occurs anywhere in the text, case ignored, wins. So
    // "Error writing x: No space left on device" gives "на диске нет места (Error writing x: No
    // space left on device)". A new entry placed earlier can take over texts that a later one
    // matched before.
    for (const auto& [en, ru] : known)
        if (text.contains(QLatin1String(en), Qt::CaseInsensitive))
            return QString::fromUtf8(ru) + QStringLiteral(" (") + text + u')';
    // A text that matches no entry still gets a Russian lead, with the original in brackets.
    return QStringLiteral("ошибка файла (") + text + u')';
}

} // namespace platform
