#pragma once

#include <QString>
#include <QStringList>

// Writes one PNG per digit face and size class into dir ("degit_face<f>_size<s>.png"),
// each a column of sample rows: 0123456789, 8888, -1 and 5 with zero fill 2, in the
// element's default colours. Returns the paths written; an empty list when dir cannot be
// made or written. Needs a QApplication (the rows are real elements).
QStringList renderDegitGallery(const QString& dir);
