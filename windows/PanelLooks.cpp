#include "windows/PanelLooks.h"

#include <QRegularExpression>
#include <QResource>
#include <QStringList>
#include <QWidget>

namespace PanelLooks {

QHash<QString, QString> rulesByLook(const QString& sheet)
{
    static const QRegularExpression comment(QStringLiteral(R"(/\*.*?\*/)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression named(QStringLiteral(R"re(\[look="([^"]+)"\])re"));
    QString text = sheet;
    text.remove(comment);
    QHash<QString, QString> rules;
    // A style sheet has no nested braces: every rule ends at the first '}'.
    for (const QString& rule : text.split(QLatin1Char('}'), Qt::SkipEmptyParts)) {
        if (!rule.contains(QLatin1Char('{')))
            continue;
        const QString declarations = rule.section(QLatin1Char('{'), 1).trimmed();
        QHash<QString, QStringList> selectors;
        for (const QString& selector :
             rule.section(QLatin1Char('{'), 0, 0).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString look = named.match(selector).captured(1);
            if (!look.isEmpty())
                selectors[look] << selector.trimmed();
        }
        for (auto [look, these] : selectors.asKeyValueRange())
            rules[look] += these.join(QStringLiteral(", ")) + QStringLiteral(" { ") + declarations +
                           QStringLiteral(" }\n");
    }
    return rules;
}

QString sheetFor(const QString& look)
{
    static const QHash<QString, QString> panel = rulesByLook(
        QString::fromUtf8(QResource(QStringLiteral(":/panel/frmCtl.qss")).uncompressedData()));
    return panel.value(look);
}

void apply(QWidget* control, const char* look, const char* tint)
{
    const QString name = QString::fromLatin1(look);
    Q_ASSERT(!sheetFor(name).isEmpty());
    control->setProperty("look", name);
    if (tint)
        control->setProperty("tint", QString::fromLatin1(tint));
    control->setStyleSheet(sheetFor(name));
}

} // namespace PanelLooks
