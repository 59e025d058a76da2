#pragma once

#include "route/RouteRow.h"

#include <QString>

#include <array>
#include <optional>

// The texts of the 24 ticket-number labels lblSeiriNum(1) to lblSeiriNum(24) for one
// numbering scheme.
struct SeirikenLabels
{
    static const QString Label1Face; // "ＭＳ Ｐゴシック"

    // Index 1 to RouteRow::FareCells; std::nullopt where the label keeps its text. Index 0
    // is unused.
    std::array<std::optional<QString>, RouteRow::FareCells + 1> texts;
    QString label1Face;       // always Label1Face
    int label1PointSize = 14; // 12 when cell 1 holds a word, else 14
};

// scheme: selected position of the scheme list (0 to 11, -1 for none, anything else
// writes no numbers); zeroOption non-zero writes one-digit numbers with a leading zero.
SeirikenLabels SeirikenNumSet(qint16 scheme, qint16 zeroOption);

// n in decimal (at least two digits with the zero option) in full-width digits.
QString seirikenNumberText(int n, bool zeroOption);
