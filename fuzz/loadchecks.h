#pragma once

#include <cstddef>
#include <cstdint>
#include <QByteArrayView>
#include <QString>

namespace quorvane::fuzz {

// Feeds one file's bytes to the loaders of one file format and checks what they made of it.
// The fuzz targets run these on generated input; an ordinary test replays the saved inputs
// through the same code. Each check writes the bytes to a file in folder and returns the
// first broken expectation, or the empty text when all held.
class LoadChecks {
public:
    using Check = QString (*)(QByteArrayView bytes, const QString& folder);

    // LoadListFromPath and LoadList into unsorted and sorted lists.
    static QString listFile(QByteArrayView bytes, const QString& folder);
    // LoadTwoLists, twice into the same two lists.
    static QString pairedListFile(QByteArrayView bytes, const QString& folder);
    // LoadFormState into a window holding every kind of control, under a message box that
    // answers Ignore three times and then Abort; what it loaded must save and load back.
    static QString formStateFile(QByteArrayView bytes, const QString& folder);

    // One fuzz input: runs check in a temporary folder made once per process and aborts on
    // a broken expectation, so that libFuzzer keeps the input.
    static int fuzz(Check check, const std::uint8_t* data, std::size_t size);
};

} // namespace quorvane::fuzz
