/*
 * Turns a value into bar rectangles with zint: encodeBarcode checks the length, encodes, has zint
 * lay out the symbol as vectors and copies these before the symbol is freed. Each failure returns
 * the empty result.
 */
#include "Barcode.h"

#include <zint.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace Inkvell {
namespace {
struct SymbolDeleter
{
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};

int symbology(const QString &kind)
{
    return kind.compare(u"ean13"_s, Qt::CaseInsensitive) == 0 ? BARCODE_EANX : BARCODE_CODE128;
}
}

BarcodeBars encodeBarcode(const QString &kind, const QString &value)
{
    BarcodeBars result;
    const QByteArray data = value.toUtf8();
    const bool ean = symbology(kind) == BARCODE_EANX;
    // The EAN length is counted in UTF-8 bytes: 12 or 13 go on to zint, 11 or 14 give the empty
    // result at once.
    if (data.isEmpty() || (ean && (data.size() < 12 || data.size() > 13)))
        return result;
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    symbol->symbology = symbology(kind);
    symbol->show_hrt = 0;
    symbol->input_mode = UNICODE_MODE;
    // Codes below ZINT_ERROR are warnings, which still leave a usable symbol.
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()))
            >= ZINT_ERROR
        || ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector)
        return result;
    for (const zint_vector_rect *rect = symbol->vector->rectangles; rect; rect = rect->next)
        result.bars.append(QRectF(rect->x, rect->y, rect->width, rect->height));
    result.width = symbol->vector->width;
    result.height = symbol->vector->height;
    result.text = QString::fromUtf8(reinterpret_cast<const char *>(symbol->text));
    if (result.text.isEmpty())
        result.text = value;
    return result;
}

}
