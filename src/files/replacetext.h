#pragma once

#include <QString>
#include <QStringView>

namespace quorvane {

class CaseIgnoringFinder;
class Yield;

namespace ListTools {

// Replaces every occurrence of find in text, ignoring letter case, by replacement, yields
// before each replacement, and returns the new text, which text then holds as well. The
// search goes on after the inserted replacement, so a replacement holding find does not run
// on. An empty find leaves text unchanged.
QString ReplaceText(QString& text, QStringView find, QStringView replacement, Yield& yield);
// The same with the search for find set up once, for a caller that replaces in many texts.
QString ReplaceText(QString& text, const CaseIgnoringFinder& find, QStringView replacement,
                    Yield& yield);

} // namespace ListTools
} // namespace quorvane
