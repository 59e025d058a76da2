#pragma once

#include <QString>

#include <span>

// The data of others that the program uses while it runs, each with its licence, as the
// version box (ﾊﾞｰｼﾞｮﾝ) and the README list them. Every one is installed apart from the
// program (Debian's packages, the voice fetched by scripts/setup); their licences are
// those of the packages' own copyright files.
namespace Credits {

struct Credit
{
    const char* what;    // the data, as the list names it
    const char* licence; // its SPDX identifier, or the licence's own name
    const char* holder;  // whose it is
};

std::span<const Credit> all();

// The list for the version box: a heading line, one line per credit and the program's own
// licence, every line ended by CR LF.
QString text();

// The program's own licence.
constexpr const char* ProgramLicence = "GPL-3.0-or-later";

} // namespace Credits
