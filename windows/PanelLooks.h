#pragma once

#include <QString>

class QWidget;

// The control panel's looks: one style sheet (frmCtl.qss, compiled in) whose every rule
// names the look it is for with a `look` property selector, and a `tint` selector for the
// few colour variants.
//
// Each control is given the rules for its own look and tint as its own sheet. A sheet set
// once on the panel would stop the panel's font and black background from reaching the
// controls that have no look of their own, and the whole sheet set on every control would
// be parsed and matched some fifty times at each start.
namespace PanelLooks {

// The rules of sheet for a control of this look and tint (empty for none), as the
// control's own sheet: the selectors that name the look and either no tint or this one,
// with those two conditions taken out, since the control meets them. Rules keep their
// order; comments and the selectors of other looks and tints are dropped.
QString ownSheet(const QString& sheet, const QString& look, const QString& tint);

// ownSheet() of the panel's style sheet; empty for a look it does not name.
QString sheetFor(const QString& look, const QString& tint = {});

// Gives a control a look, and a tint when one is named.
void apply(QWidget* control, const char* look, const char* tint = nullptr);

// As apply(), but the control's sheet is set only when face, the control or another
// control deferred on face is first painted: for the entry face that starts behind the
// other, whose controls would otherwise have their sheets parsed and polished at every
// start for a picture nobody sees until the face comes to the front; or a control of its
// own (face == control) that lies outside its window at start. The look and tint
// properties are set at once. The deferred sheets are set together, before the paint that
// first needs them runs, so every picture is the one apply() would have drawn.
void applyWhenPainted(QWidget* face, QWidget* control, const char* look,
                      const char* tint = nullptr);

// Whether face still has controls waiting for their sheets.
bool pending(const QWidget* face);

} // namespace PanelLooks
