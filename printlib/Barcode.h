#pragma once

#include <QList>
#include <QRectF>
#include <QString>

namespace Inkvell {

// The bars of a bar code in units of its own (0..width, 0..height); empty when the value cannot be encoded in the
// kind ("code128" or "ean13": 12 or 13 digits, the check digit added or checked).
struct BarcodeBars
{
    QList<QRectF> bars;
    double width = 0;
    double height = 0;
    QString text; // the human-readable text (for EAN-13 with its check digit)
};

BarcodeBars encodeBarcode(const QString &kind, const QString &value);

}
