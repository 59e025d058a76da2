/*
 * Keeps one fixed table of credits and gives it out as a view of its entries or as finished text.
 * Both ways read the same table, so a new entry shows up in each without further change.
 */
#include "windows/Credits.h"

#include <array>

namespace Credits {

namespace {

constexpr std::array kCredits = {
    Credit{"IPAフォント (IPAゴシック、IPAPゴシック、IPA明朝)", "IPA Font License v1.0",
           "文字情報技術促進協議会"},
    Credit{"TimGM6mb サウンドフォント", "GPL-2.0-only", "Tim Brechbill"},
    Credit{"KANJIDIC 漢字辞書", "CC BY-SA 3.0",
           "Electronic Dictionary Research and Development Group"},
    Credit{"HTS 音声「Mei」", "CC BY 3.0", "名古屋工業大学 (Nagoya Institute of Technology)"},
    Credit{"eSpeak NG の音声データ", "GPL-3.0-or-later", "eSpeak NG の作者たち"},
    Credit{"MeCab の辞書 IPAdic", "BSD-3-Clause (ICOT 条項付き)", "奈良先端科学技術大学院大学"},
    Credit{"Open JTalk の辞書 naist-jdic", "BSD-3-Clause",
           "奈良先端科学技術大学院大学、名古屋工業大学"},
};

} // namespace

std::span<const Credit> all()
{
    // The span points into static storage, so it stays valid for the whole run and callers need
    // not copy it.
    return kCredits;
}

QString text()
{
    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("使用しているデータとそのライセンス:") + crlf;
    // The three values go in through a single arg call, so a "%" and digit inside one of them
    // would not be taken for a placeholder.
    for (const Credit& credit : kCredits)
        text += QStringLiteral("・%1: %2 (%3)")
                    .arg(QString::fromUtf8(credit.what), QString::fromUtf8(credit.licence),
                         QString::fromUtf8(credit.holder)) +
                crlf;
    return text + QStringLiteral("カリモアのライセンス: ") + QString::fromUtf8(ProgramLicence) +
           crlf;
}

} // namespace Credits
