#include "windows/PanelLooks.h"

#include <QEvent>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QResource>
#include <QWidget>

#include <vector>

namespace {

struct Selector
{
    QString look;
    QString tint;
    QString bare; // without the look and tint conditions
};

struct Rule
{
    QList<Selector> selectors;
    QString declarations;
};

// Takes the condition [name="value"] out of selector and gives its value; empty without it.
QString takeCondition(QString& selector, QLatin1String name)
{
    const QString open = QLatin1Char('[') + name + QLatin1String("=\"");
    const qsizetype start = selector.indexOf(open);
    if (start < 0)
        return {};
    const qsizetype valueStart = start + open.size();
    const qsizetype end = selector.indexOf(QLatin1String("\"]"), valueStart);
    if (end < 0)
        return {};
    const QString value = selector.mid(valueStart, end - valueStart);
    selector.remove(start, end + 2 - start);
    return value;
}

// The rules of a style sheet. It is read at every start, so it is split by hand: a sheet
// has no nested braces, so every rule ends at the first '}', and comments do not nest.
QList<Rule> rulesOf(const QString& sheet)
{
    QString text;
    for (qsizetype at = 0; at < sheet.size();) {
        const qsizetype comment = sheet.indexOf(QLatin1String("/*"), at);
        text += QStringView(sheet).mid(at, comment < 0 ? -1 : comment - at);
        if (comment < 0)
            break;
        const qsizetype end = sheet.indexOf(QLatin1String("*/"), comment + 2);
        at = end < 0 ? sheet.size() : end + 2;
    }
    QList<Rule> rules;
    for (const QString& block : text.split(QLatin1Char('}'), Qt::SkipEmptyParts)) {
        const qsizetype brace = block.indexOf(QLatin1Char('{'));
        if (brace < 0)
            continue;
        Rule rule;
        rule.declarations = block.mid(brace + 1).trimmed();
        for (const QString& written :
             block.left(brace).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            Selector selector;
            selector.bare = written;
            selector.look = takeCondition(selector.bare, QLatin1String("look"));
            selector.tint = takeCondition(selector.bare, QLatin1String("tint"));
            selector.bare = selector.bare.trimmed();
            rule.selectors << selector;
        }
        rules << rule;
    }
    return rules;
}

QString ownSheetOf(const QList<Rule>& rules, const QString& look, const QString& tint)
{
    QString own;
    for (const Rule& rule : rules) {
        QStringList mine;
        for (const Selector& selector : rule.selectors) {
            if (!look.isEmpty() && selector.look == look &&
                (selector.tint.isEmpty() || selector.tint == tint))
                mine << selector.bare;
        }
        if (!mine.isEmpty())
            own += mine.join(QLatin1String(", ")) + QLatin1String(" { ") + rule.declarations +
                   QLatin1String(" }\n");
    }
    return own;
}

// The controls of one face waiting for their sheets, a child of the face: it watches the
// face and each control for their first paint, sets every sheet then and goes.
class PendingLooks : public QObject
{
public:
    explicit PendingLooks(QWidget* face)
        : QObject(face)
        , m_face(face)
    {
        face->installEventFilter(this);
    }

    bool isWaiting() const { return !m_controls.empty(); }

    // look and tint are string literals, as apply() is given them.
    void add(QWidget* control, const char* look, const char* tint)
    {
        control->installEventFilter(this);
        m_controls.push_back({control, look, tint});
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Paint comes to the face before its controls, and to a control grabbed alone
        // without its face; either way the sheets are in place before anything is drawn.
        if (event->type() == QEvent::Paint)
            applyAll();
        return QObject::eventFilter(watched, event);
    }

private:
    struct Control
    {
        QPointer<QWidget> widget;
        const char* look;
        const char* tint;
    };

    void applyAll()
    {
        m_face->removeEventFilter(this);
        const std::vector<Control> controls = std::move(m_controls);
        m_controls.clear();
        for (const Control& control : controls) {
            if (!control.widget)
                continue;
            control.widget->removeEventFilter(this);
            PanelLooks::apply(control.widget, control.look, control.tint);
        }
        deleteLater();
    }

    QWidget* m_face;
    std::vector<Control> m_controls;
};

PendingLooks* pendingOf(const QWidget* face)
{
    // PendingLooks has no meta-object of its own, so findChild() would take any child for
    // one. One that has set its sheets waits only to be deleted.
    for (QObject* child : face->children()) {
        auto* waiting = dynamic_cast<PendingLooks*>(child);
        if (waiting && waiting->isWaiting())
            return waiting;
    }
    return nullptr;
}

} // namespace

namespace PanelLooks {

QString ownSheet(const QString& sheet, const QString& look, const QString& tint)
{
    return ownSheetOf(rulesOf(sheet), look, tint);
}

QString sheetFor(const QString& look, const QString& tint)
{
    // Every look and tint the panel's sheet names, made once.
    static const QHash<QString, QString> panel = [] {
        const QList<Rule> rules = rulesOf(
            QString::fromUtf8(QResource(QStringLiteral(":/panel/frmCtl.qss")).uncompressedData()));
        QHash<QString, QString> sheets;
        for (const Rule& rule : rules) {
            for (const Selector& selector : rule.selectors) {
                for (const QString& variant : {QString(), selector.tint}) {
                    const QString key = selector.look + QLatin1Char('/') + variant;
                    if (!selector.look.isEmpty() && !sheets.contains(key))
                        sheets.insert(key, ownSheetOf(rules, selector.look, variant));
                }
            }
        }
        return sheets;
    }();
    return panel.value(look + QLatin1Char('/') + tint);
}

void apply(QWidget* control, const char* look, const char* tint)
{
    const QString name = QString::fromLatin1(look);
    const QString variant = QString::fromLatin1(tint);
    const QString sheet = sheetFor(name, variant);
    Q_ASSERT(!sheet.isEmpty());
    control->setProperty("look", name);
    if (tint)
        control->setProperty("tint", variant);
    control->setStyleSheet(sheet);
}

void applyWhenPainted(QWidget* face, QWidget* control, const char* look, const char* tint)
{
    Q_ASSERT(!sheetFor(QString::fromLatin1(look), QString::fromLatin1(tint)).isEmpty());
    control->setProperty("look", QString::fromLatin1(look));
    if (tint)
        control->setProperty("tint", QString::fromLatin1(tint));
    PendingLooks* waiting = pendingOf(face);
    if (!waiting)
        waiting = new PendingLooks(face);
    waiting->add(control, look, tint);
}

bool pending(const QWidget* face)
{
    return pendingOf(face) != nullptr;
}

} // namespace PanelLooks
