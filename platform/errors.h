#pragma once

#include <QString>
#include <exception>

namespace platform {

// An error the program does not foresee (a file that cannot be read or written). It travels up to
// the handler that started the operation, which shows its text in an "Ошибка" message box.
class Error : public std::exception {
public:
    explicit Error(QString text) : m_text(std::move(text)), m_utf8(m_text.toUtf8()) {}
    const QString& text() const { return m_text; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};

// A system's or a library's English error text said in Russian, the original after it in
// brackets ("нет такого файла или папки (No such file or directory)"); a text that is already
// Russian, or one this does not know, is kept with a Russian lead.
QString inRussian(const QString& english);

} // namespace platform
