/*
 * Maps each Failure::Number to the fixed English text that a Failure built from the number alone
 * carries and what() returns as UTF-8.
 */
#include "failure.h"

namespace quorvane {

QString Failure::describe(Number number) {
    switch (number) {
    case InvalidCall:
        return QStringLiteral("Invalid procedure call or argument");
    case ListFull:
        // The limit is spelled out in the text, so it must change together with ListBox::MaxCount.
        return QStringLiteral("The list is full (32767 items)");
    case OutOfStringSpace:
        return QStringLiteral("Out of string space");
    case BadFileName:
        return QStringLiteral("Bad file name or number");
    case FileNotFound:
        return QStringLiteral("File not found");
    case FileAlreadyOpen:
        return QStringLiteral("File already open");
    case DeviceIo:
        return QStringLiteral("Device I/O error");
    case DiskFull:
        return QStringLiteral("Disk full");
    case InputPastEnd:
        return QStringLiteral("Input past end of file");
    case PermissionDenied:
        return QStringLiteral("Permission denied");
    case PathFileAccess:
        return QStringLiteral("Path/File access error");
    case InvalidPropertyValue:
        return QStringLiteral("Invalid property value");
    case InvalidPropertyIndex:
        return QStringLiteral("Invalid property array index");
    }
    // Reached only by a value without a case, such as 6 cast to Number; with no default above,
    // compilers can warn about a forgotten enumerator.
    return QStringLiteral("Application-defined or object-defined error");
}

} // namespace quorvane
