#pragma once

#include <exception>
#include <QString>

namespace quorvane {

// A failed operation on a control or a file. It carries what the user sees in an error
// report: a description and a number. Every number the program raises is here, with its one
// description (describe).
class Failure : public std::exception {
public:
    enum Number {
        InvalidCall = 5,
        ListFull = 7,
        OutOfStringSpace = 14, // a text or line longer than an item
        BadFileName = 52,
        FileNotFound = 53,
        FileAlreadyOpen = 55, // another save of the file is running
        DeviceIo = 57,
        DiskFull = 61,
        InputPastEnd = 62,
        PermissionDenied = 70,
        PathFileAccess = 75,
        InvalidPropertyValue = 380,
        InvalidPropertyIndex = 381,
    };

    // With the description the user sees for that number.
    explicit Failure(Number number)
        : Failure(number, describe(number)) {}
    Failure(int number, QString description)
        : m_number(number)
        , m_description(std::move(description))
        , m_what(m_description.toUtf8()) {}

    static QString describe(Number number);

    int number() const { return m_number; }
    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    int m_number;
    QString m_description;
    QByteArray m_what;
};

} // namespace quorvane
