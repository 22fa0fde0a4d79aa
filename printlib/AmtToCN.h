#pragma once

#include <QString>

// An amount in Chinese capital money words (大写金额), as printed bills show their totals: 100.07 gives
// 壹佰圆零柒分. Digits beyond the fen are cut off, not rounded. An amount whose text needs an exponent (10^15 and
// above, or too small for plain notation) gives the empty text.
QString AmtToCN(double dAmt);
