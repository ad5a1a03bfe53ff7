/*
 * Picks characters 0 and 2 of each parent's code and fills gaps, so the result always has four
 * characters: HF with an empty dam code gives HXXX.
 */
#include "shell/BreedCode.h"

namespace qw {

namespace {

QChar characterOr(const QString &code, int index)
{
    return index < code.size() ? code.at(index) : QLatin1Char('X');
}

} // namespace

QString CalcBreed(const QString &sireBreed, const QString &damBreed)
{
    const QChar code[] = {characterOr(sireBreed, 0), characterOr(sireBreed, 2),
                          characterOr(damBreed, 0), characterOr(damBreed, 2)};
    return QString(code, 4);
}

} // namespace qw
