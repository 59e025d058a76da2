#pragma once

#include <QHash>
#include <QString>

class QWidget;

// The control panel's looks: one style sheet (frmCtl.qss, compiled in) whose every rule
// names the look it is for with a `look` property selector, and a `tint` selector for the
// few colour variants.
//
// Each control is given the rules of its own look as its own sheet. A sheet set once on
// the panel would stop the panel's font and black background from reaching the controls
// that have no look of their own, and the whole sheet set on every control would be
// parsed some fifty times at each start.
namespace PanelLooks {

// The rules of a style sheet by the look their selectors name (`[look="key"]`), each
// look with only the selectors that name it; comments dropped. A selector that names no
// look is dropped.
QHash<QString, QString> rulesByLook(const QString& sheet);

// The panel's rules for a look; empty for a look the sheet does not name.
QString sheetFor(const QString& look);

// Gives a control a look, and a tint when one is named.
void apply(QWidget* control, const char* look, const char* tint = nullptr);

} // namespace PanelLooks
